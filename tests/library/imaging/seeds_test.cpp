// The seed corpus of the image decoder harnesses (tests/fuzz/corpus/fuzz_image_*) is made
// here: with QUARVEL_WRITE_IMAGE_SEEDS set, the seeds are written again; in every run each
// committed seed must be accepted by its decoder, so the fuzzers start from valid files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "library/imaging/engine/Engine.h"
#include "tests/library/imaging/ImageFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

namespace im = quarvel::imaging;
namespace fs = std::filesystem;
using quarvel::test::Gradient;

using Seeds = std::map<std::string, std::vector<std::uint8_t>>;  // "harness/name" -> bytes

// Builds the expected corpus as a map from "fuzz_image_<harness>/<name>" to the seed's bytes. Each
// seed is a 16 by 8 gradient encoded at the given depth, unless a fixture builds it. A failed
// encode through add throws with the seed's name.
Seeds MakeSeeds() {
  Seeds seeds;
  const auto add = [&](const std::string& harness, const std::string& name, im::Format format,
                       int depth) {
    std::vector<std::uint8_t> bytes;
    if (!im::Encode(Gradient(16, 8, depth), format, nullptr, bytes)) throw std::runtime_error(name);
    seeds["fuzz_image_" + harness + "/" + name] = bytes;
  };
  for (const int depth : {1, 4, 8, 24, 32})
    add("bmp", "depth" + std::to_string(depth), im::Format::Bmp, depth);
  for (const int depth : {8, 24})
    add("pcx", "depth" + std::to_string(depth), im::Format::Pcx, depth);
  for (const int depth : {1, 8, 24, 32})
    add("png", "depth" + std::to_string(depth), im::Format::Png, depth);
  seeds["fuzz_image_png/palette_trns_bkgd"] = quarvel::test::PalettePngWithTransparency(true);
  seeds["fuzz_image_png/colour_key"] = quarvel::test::RgbPngWithColourKey();
  add("jpeg", "colour", im::Format::Jpeg, 24);
  std::vector<std::uint8_t> grey;
  // The grey JPEG seed comes from an 8-bit gradient given a 256-entry grey palette.
  im::Dib greyDib = Gradient(16, 8, 8);
  greyDib.palette = im::GreyPalette(256);
  im::Encode(greyDib, im::Format::Jpeg, nullptr, grey);
  seeds["fuzz_image_jpeg/grey"] = grey;
  add("gif", "still", im::Format::Gif, 8);
  seeds["fuzz_image_gif/animated_transparent"] = quarvel::test::AnimatedGifWithTransparency(3);
  for (const int depth : {8, 24, 32})
    add("tiff", "depth" + std::to_string(depth), im::Format::Tiff, depth);
  for (const int depth : {24, 32})
    add("webp", "depth" + std::to_string(depth), im::Format::Webp, depth);
  add("jp2", "box", im::Format::Jp2, 24);
  add("jp2", "codestream", im::Format::J2k, 32);
  return seeds;
}

// The harness is the name of the corpus subdirectory; an unknown one returns false, so a seed in a
// directory with no reader here fails. The GIF and TIFF readers take page 0 and report the page
// count into pages, which is not checked.
bool Decodes(const std::string& harness, const std::vector<std::uint8_t>& bytes) {
  im::Page page;
  int pages = 0;
  if (harness == "fuzz_image_bmp") return im::codec::ReadBmp(bytes, page);
  if (harness == "fuzz_image_pcx") return im::codec::ReadPcx(bytes, page);
  if (harness == "fuzz_image_png") return im::codec::ReadPng(bytes, page);
  if (harness == "fuzz_image_jpeg") return im::codec::ReadJpeg(bytes, page, 1);
  if (harness == "fuzz_image_gif") return im::codec::ReadGif(bytes, 0, page, &pages);
  if (harness == "fuzz_image_tiff") return im::codec::ReadTiff(bytes, 0, page, &pages);
  if (harness == "fuzz_image_webp") return im::codec::ReadWebp(bytes, page);
  if (harness == "fuzz_image_jp2") return im::codec::ReadJp2(bytes, page);
  return false;
}

TEST(ImageSeeds, GeneratedSeedsAreCommittedAndDecode) {
  const fs::path corpus = QUARVEL_FUZZ_CORPUS_DIR;
  // With the variable set, the seeds are rewritten before the check, so the check then reads the
  // files just written.
  if (std::getenv("QUARVEL_WRITE_IMAGE_SEEDS") != nullptr) {
    for (const auto& [name, bytes] : MakeSeeds()) {
      fs::create_directories((corpus / name).parent_path());
      // The temporary stream is written in binary mode and closed at the end of this statement,
      // before any file is read back.
      std::ofstream(corpus / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
  }
  int seen = 0;
  // MakeSeeds runs again only for the names. Each committed file must exist and decode, but its
  // bytes are not compared with the generated ones, and files the map does not name are not
  // checked.
  for (const auto& [name, bytes] : MakeSeeds()) {
    const fs::path path = corpus / name;
    // ASSERT stops the test at the first missing seed.
    ASSERT_TRUE(fs::exists(path)) << name;
    const std::string content = quarvel::test::ReadFile(path.string());
    EXPECT_TRUE(Decodes(path.parent_path().filename().string(),
                        std::vector<std::uint8_t>(content.begin(), content.end())))
        << name;
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
