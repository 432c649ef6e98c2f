#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <tuple>

#include "library/imaging/engine/Engine.h"
#include "tests/library/imaging/ImageFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

namespace im = quarvel::imaging;
using quarvel::test::Gradient;
using quarvel::test::ImagePtr;
using quarvel::test::MaxDifference;
using quarvel::test::PixelAt;

// The test treats nullptr as the result for unreadable data.
ImagePtr Open(const std::vector<std::uint8_t>& bytes) {
  return ImagePtr(im::OpenMemory(bytes.data(), bytes.size()));
}

// TagList is called twice. The first call, with no buffer, must answer kNeedBuffer with the length
// including the terminator; any other answer gives "?". The second call fills the string, and the
// trailing NUL is then dropped.
std::string TagNames(im::Image* image) {
  std::uint32_t size = 0;
  if (im::TagList(image, nullptr, &size) != im::kNeedBuffer) return "?";
  std::string text(size, '\0');
  EXPECT_EQ(im::TagList(image, text.data(), &size), im::kOk);
  text.resize(size - 1);
  return text;
}

// Each format at each depth it writes, read back: size, depth, resolution where the format
// keeps it, and pixels within the codec's loss.
struct RoundTrip {
  im::Format format;
  // readDepth equals depth in every listed case.
  int depth;      // depth written
  int readDepth;  // depth read back
  // Zero for lossless codecs: 24 for JPEG and JPEG 2000, 40 for WebP.
  int tolerance;  // largest channel difference allowed
  // False for GIF, WebP, JP2, J2K and PCX, which are not checked for resolution.
  bool keepsResolution;
};

TEST(EngineFormats, EachFormatRoundTrips) {
  const RoundTrip cases[] = {
      {im::Format::Bmp, 1, 1, 0, true},      {im::Format::Bmp, 4, 4, 0, true},
      {im::Format::Bmp, 8, 8, 0, true},      {im::Format::Bmp, 24, 24, 0, true},
      {im::Format::Bmp, 32, 32, 0, true},    {im::Format::Png, 1, 1, 0, true},
      {im::Format::Png, 8, 8, 0, true},      {im::Format::Png, 24, 24, 0, true},
      {im::Format::Png, 32, 32, 0, true},    {im::Format::Jpeg, 24, 24, 24, true},
      {im::Format::Tiff, 8, 8, 0, true},     {im::Format::Tiff, 24, 24, 0, true},
      {im::Format::Tiff, 32, 32, 0, true},   {im::Format::Gif, 8, 8, 0, false},
      {im::Format::Webp, 24, 24, 40, false}, {im::Format::Webp, 32, 32, 40, false},
      {im::Format::Jp2, 24, 24, 24, false},  {im::Format::J2k, 24, 24, 24, false},
      {im::Format::Pcx, 8, 8, 0, false},     {im::Format::Pcx, 24, 24, 0, false},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "format " << static_cast<int>(c.format) << " depth " << c.depth);
    // Width 37 forces padded rows at 24 bits (111 bytes rounded to 112), so the stride handling is
    // exercised.
    const im::Dib source = Gradient(37, 21, c.depth);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(im::Encode(source, c.format, nullptr, bytes));
    EXPECT_EQ(im::DetectFormat(bytes.data(), bytes.size()), c.format);
    const ImagePtr image = Open(bytes);
    ASSERT_NE(image, nullptr);
    const BITMAPINFOHEADER* info = im::Info(image.get(), nullptr);
    ASSERT_NE(info, nullptr);
    // 40 is the size of BITMAPINFOHEADER; the engine reports that header whatever the format.
    EXPECT_EQ(info->biSize, 40u);
    EXPECT_EQ(info->biWidth, 37);
    EXPECT_EQ(info->biHeight, 21);
    EXPECT_EQ(info->biBitCount, c.readDepth);
    if (c.keepsResolution) {
      // The resolution must come back within 20 of the 3780 set by Gradient.
      EXPECT_NEAR(info->biXPelsPerMeter, 3780, 20);
    }
    EXPECT_LE(MaxDifference(source, *im::Pixels(image.get())), c.tolerance);
  }
}

TEST(EngineFormats, TruncatedAndCorruptDataFailsCleanly) {
  const im::Format formats[] = {im::Format::Bmp, im::Format::Png,  im::Format::Jpeg,
                                im::Format::Gif, im::Format::Tiff, im::Format::Webp,
                                im::Format::Jp2, im::Format::Pcx};
  for (const im::Format format : formats) {
    SCOPED_TRACE(static_cast<int>(format));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(im::Encode(
        Gradient(64, 48, format == im::Format::Gif || format == im::Format::Pcx ? 8 : 24), format,
        nullptr, bytes));
    // The cut keeps 4 bytes, then 30 bytes, then half the file. Failing at open and failing at
    // Pixels are both accepted, so decoding may be deferred.
    for (const std::size_t keep : {std::size_t{4}, std::size_t{30}, bytes.size() / 2}) {
      const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(keep));
      const ImagePtr image = Open(cut);
      EXPECT_TRUE(image == nullptr || im::Pixels(image.get()) == nullptr) << keep;
    }
  }
}

TEST(EngineFormats, AbsurdDimensionsAreRefusedBeforeAllocation) {
  // A BMP header claiming 60000 x 60000 at 32 bits (13 GiB) with no pixel data.
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(im::Encode(Gradient(2, 2, 32), im::Format::Bmp, nullptr, bytes));
  const std::int32_t huge = 60000;
  // Offsets 18 and 22 are biWidth and biHeight: the 14-byte file header plus the 4-byte biSize.
  std::memcpy(&bytes[18], &huge, 4);
  std::memcpy(&bytes[22], &huge, 4);
  EXPECT_EQ(Open(bytes), nullptr);
  // 60000 * 60000 * 4 bytes is refused, while 6000 * 4000 * 4 (96 MB) is allowed.
  EXPECT_FALSE(im::SizeAllowed(60000, 60000, 32));
  EXPECT_TRUE(im::SizeAllowed(6000, 4000, 32));
}

TEST(EngineTags, PngTransparencyAndBackground) {
  const ImagePtr palette = Open(quarvel::test::PalettePngWithTransparency(false));
  ASSERT_NE(palette, nullptr);
  // Tag names come back joined by ';', with one after the last.
  EXPECT_EQ(TagNames(palette.get()), "TRANSPARENCY;TRANSPARENCY_IDX;TRANSPARENCY_IDX_ARRAY;");
  EXPECT_EQ(im::Info(palette.get(), nullptr)->biBitCount, 8);
  std::uint32_t index = 0;
  // `size` carries the buffer's byte count in; 4 fits the uint32 index.
  std::uint32_t size = 4;
  EXPECT_EQ(im::TagValue(palette.get(), "TRANSPARENCY_IDX", &index, nullptr, &size), im::kOk);
  EXPECT_EQ(index, 1u);
  size = 0;
  // With no buffer and a size of 0, the call reports the length needed: one byte per tRNS entry.
  EXPECT_EQ(im::TagValue(palette.get(), "TRANSPARENCY_IDX_ARRAY", nullptr, nullptr, &size),
            im::kNeedBuffer);
  EXPECT_EQ(size, 3u);
  // A tag the image does not have gives kFailed.
  EXPECT_EQ(im::TagValue(palette.get(), "ALPHA", nullptr, nullptr, &size), im::kFailed);

  const ImagePtr withBackground = Open(quarvel::test::PalettePngWithTransparency(true));
  std::uint32_t colour = 0;
  size = 4;
  EXPECT_EQ(im::TagValue(withBackground.get(), "BACKGROUND", &colour, nullptr, &size), im::kOk);
  EXPECT_EQ(colour, 0xFF0000u);  // entry 2, blue, as 0x00BBGGRR

  const ImagePtr keyed = Open(quarvel::test::RgbPngWithColourKey());
  ASSERT_NE(keyed, nullptr);
  size = 4;
  EXPECT_EQ(im::TagValue(keyed.get(), "TRANSPARENCY_RGB", &colour, nullptr, &size), im::kOk);
  // (10, 20, 30) packed as 0x00BBGGRR: blue 30 = 0x1E, green 0x14, red 0x0A.
  EXPECT_EQ(colour, 0x1E140Au);
}

TEST(EnginePages, AnimatedGifPagesWithTransparentIndex) {
  const ImagePtr gif = Open(quarvel::test::AnimatedGifWithTransparency(3));
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(im::PageCount(gif.get()), 3);
  for (int page = 0; page < 3; ++page) {
    ASSERT_EQ(im::SetPage(gif.get(), page), im::kOk);
    int current = -1;
    im::GetPage(gif.get(), &current);
    EXPECT_EQ(current, page);
    const im::Dib& dib = *im::Pixels(gif.get());
    // Pixels returns the palette indices of the page: 0 in the transparent first column and page +
    // 1 elsewhere.
    EXPECT_EQ(dib.Row(2)[0], 0);
    EXPECT_EQ(dib.Row(2)[3], page + 1);
    std::uint8_t index = 9;
    std::uint32_t size = 1;
    // A one-byte tag is read with `size` 1.
    EXPECT_EQ(im::TagValue(gif.get(), "GIF_GCE_TRANSIDX", &index, nullptr, &size), im::kOk);
    EXPECT_EQ(index, 0);
  }
  // Asking for a page past the end fails and leaves page 2 current.
  EXPECT_EQ(im::SetPage(gif.get(), 3), im::kFailed);
  int current = -1;
  im::GetPage(gif.get(), &current);
  EXPECT_EQ(current, 2);
}

class EngineFiles : public quarvel::test::HermeticTest {};

// Every value is set as text, and the list is freed by FreeOptions when the pointer goes.
std::unique_ptr<im::OptionList, void (*)(im::OptionList*)> Options(
    std::initializer_list<std::pair<const char*, const char*>> values) {
  std::unique_ptr<im::OptionList, void (*)(im::OptionList*)> options(im::NewOptions(),
                                                                     im::FreeOptions);
  for (const auto& [key, value] : values)
    im::SetOption(options.get(), key, value, im::kOptionText);
  return options;
}

TEST_F(EngineFiles, WholeImageWriterHonoursOverwriteAndAppend) {
  const ImagePtr image(im::FromDib(Gradient(16, 8, 24)));
  const std::string path = root() + "/pages.tif";
  auto none = Options({});
  EXPECT_EQ(im::WriteFile(path, image.get(), none.get(), 6), im::kOk);
  // With no options, an existing file is refused.
  EXPECT_EQ(im::WriteFile(path, image.get(), none.get(), 6), im::kFailed);
  auto append = Options({{"APPEND", "ON"}});
  // With APPEND, each call adds a page, so the file holds 1 + 2 = 3 pages, and page 2 matches the
  // gradient exactly.
  EXPECT_EQ(im::WriteFile(path, image.get(), append.get(), 6), im::kOk);
  EXPECT_EQ(im::WriteFile(path, image.get(), append.get(), 6), im::kOk);
  const ImagePtr tiff(im::OpenFile(path));
  ASSERT_NE(tiff, nullptr);
  EXPECT_EQ(im::PageCount(tiff.get()), 3);
  EXPECT_EQ(im::SetPage(tiff.get(), 2), im::kOk);
  EXPECT_EQ(MaxDifference(*im::Pixels(tiff.get()), Gradient(16, 8, 24)), 0);

  const std::string gifPath = root() + "/frames.gif";
  EXPECT_EQ(im::WriteFile(gifPath, image.get(), none.get(), 6), im::kOk);
  EXPECT_EQ(im::WriteFile(gifPath, image.get(), append.get(), 6), im::kOk);
  const ImagePtr gif(im::OpenFile(gifPath));
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(im::PageCount(gif.get()), 2);

  auto overwrite = Options({{"OVERWRITE", "ON"}, {"LOSSY_QUALITY", "90"}});
  const std::string jpegPath = root() + "/photo.jpg";
  quarvel::test::WriteFile(jpegPath, "old");
  // A file in the way is refused without OVERWRITE and keeps its content. The format comes from
  // the extension, so .jpg gives JPEG and an unknown extension fails.
  EXPECT_EQ(im::WriteFile(jpegPath, image.get(), none.get(), 6), im::kFailed);
  EXPECT_EQ(quarvel::test::ReadFile(jpegPath), "old");
  EXPECT_EQ(im::WriteFile(jpegPath, image.get(), overwrite.get(), 6), im::kOk);
  EXPECT_EQ(im::SourceFormat(ImagePtr(im::OpenFile(jpegPath)).get()), im::Format::Jpeg);
  EXPECT_EQ(im::WriteFile(root() + "/x.unknown", image.get(), overwrite.get(), 6), im::kFailed);
  auto srgb = Options({{"JP2_COLORSPACE", "4"}, {"EXTENSION", "JP2"}});
  // JP2_COLORSPACE 4 is accepted and 2 is refused.
  EXPECT_EQ(im::WriteFile(root() + "/a.jp2", image.get(), srgb.get(), 6), im::kOk);
  auto other = Options({{"JP2_COLORSPACE", "2"}});
  EXPECT_EQ(im::WriteFile(root() + "/b.jp2", image.get(), other.get(), 6), im::kFailed);
  // This call fails with 5 as the last argument where the others succeed with 6.
  EXPECT_EQ(im::WriteFile(root() + "/x.png", image.get(), overwrite.get(), 5), im::kFailed);
}

TEST_F(EngineFiles, BlockWritersOfEachDepth) {
  for (const auto& [name, depth] : {std::pair{"rows.gif", 8},
                                    {"rows.tif", 24},
                                    {"rows.pcx", 24},
                                    {"rows.png", 32},
                                    {"rows.bmp", 32},
                                    {"rows.jp2", 24}}) {
    SCOPED_TRACE(name);
    const im::Dib source = Gradient(20, 10, depth);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = 20;
    header.biHeight = 10;
    header.biPlanes = 1;
    header.biBitCount = static_cast<std::uint16_t>(depth);
    std::uint8_t state[36];
    // The buffer is filled with 0xAB, so the open can be seen writing into it: byte 5 must become
    // 0.
    std::memset(state, 0xAB, sizeof state);
    // File writer: rows in two blocks.
    const std::string path = root() + "/" + name;
    im::Writer* writer = im::OpenFileWriter(path, &header, nullptr, state);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(state[5], 0);
    // Row(0) with a count of 4 covers rows 0 to 3, and Row(4) with 6 covers the rest, ten in all
    // as biHeight says. A row past the height is refused.
    EXPECT_EQ(im::WriteRows(writer, 4, source.Row(0), state), im::kOk);
    EXPECT_EQ(im::WriteRows(writer, 6, source.Row(4), state), im::kOk);
    EXPECT_EQ(im::WriteRows(writer, 1, source.Row(0), state), im::kFailed);
    EXPECT_EQ(im::CloseFileWriter(writer, state), im::kOk);
    const ImagePtr read(im::OpenFile(path));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(im::Info(read.get(), nullptr)->biWidth, 20);
    // Only the JP2 file is lossy among these, so it alone gets tolerance 40; the 8-bit GIF pixels
    // are not compared.
    const int tolerance = std::string(name) == "rows.jp2" ? 40 : 0;
    if (depth != 8) {
      EXPECT_LE(MaxDifference(source, *im::Pixels(read.get())), tolerance);
    }

    // Memory writer: one block back with its size.
    writer = im::OpenMemoryWriter(name, &header, nullptr, state);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(im::WriteRows(writer, 10, source.Row(0), state), im::kOk);
    void* memory = nullptr;
    std::uint32_t size = 0;
    EXPECT_EQ(im::CloseMemoryWriter(writer, state, &memory, &size), im::kOk);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(memory), size), quarvel::test::ReadFile(path));
    im::FreeMemory(memory);
  }
  // Closing before every row arrived writes nothing.
  BITMAPINFOHEADER header{40, 4, 4, 1, 24, 0, 0, 0, 0, 0, 0};
  im::Writer* writer = im::OpenFileWriter(root() + "/short.png", &header, nullptr, nullptr);
  // No rows were written, so close fails and no file is created.
  EXPECT_EQ(im::CloseFileWriter(writer, nullptr), im::kFailed);
  EXPECT_FALSE(quarvel::test::HostExists(root() + "/short.png"));
}

// BMP, PNG and JPEG file writers put rows on the disk as they arrive, in a hidden sibling that
// only becomes the target at close: half the rows of a picture of noise (which compresses
// badly) are already on the disk, and a writer given up leaves nothing behind.
TEST_F(EngineFiles, StreamingFileWritersWriteRowsBeforeClose) {
  namespace fs = std::filesystem;
  constexpr int kWidth = 512;
  constexpr int kHeight = 1024;
  // 512 pixels * 3 bytes give a 1536-byte stride with no padding, so the noise buffer is exactly
  // the Dib's bits.
  const std::size_t stride = im::Dib::RowBytes(kWidth, 24);
  std::vector<std::uint8_t> noise(stride * kHeight);
  std::uint32_t seed = 12345;
  for (auto& byte : noise) {
    // A linear congruential step. Only the top byte is kept, because the low bits of such a
    // generator repeat quickly.
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
  BITMAPINFOHEADER header{40, kWidth, kHeight, 1, 24, 0, 0, 0, 0, 0, 0};
  // The least a half-written file holds, well above any header and output buffer: for the
  // lossless formats half the bytes of the rows given, for JPEG a small part of them.
  for (const auto& [name, atHalf, lossless] : {std::tuple{"noise.bmp", noise.size() / 4, true},
                                               {"noise.pcx", noise.size() / 4, true},
                                               {"noise.png", noise.size() / 4, true},
                                               {"noise.tif", noise.size() / 4, true},
                                               {"noise.jpg", noise.size() / 64, false}}) {
    SCOPED_TRACE(name);
    const fs::path folder = fs::path(root()) / "stream";
    fs::create_directories(folder);
    const std::string target = (folder / name).string();
    im::Writer* writer = im::OpenFileWriter(target, &header, nullptr, nullptr);
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(im::WriteRows(writer, kHeight / 2, noise.data(), nullptr), im::kOk);
    const std::vector<fs::path> present{fs::directory_iterator(folder), fs::directory_iterator()};
    // The only file present is not named as the target, so rows go to a sibling first; discarding
    // the writer removes it.
    ASSERT_EQ(present.size(), 1u);
    EXPECT_NE(present[0].filename().string(), name);
    EXPECT_GE(fs::file_size(present[0]), atHalf);
    im::DiscardWriter(writer);
    EXPECT_TRUE(fs::is_empty(folder));

    // Written whole, the file holds every row.
    writer = im::OpenFileWriter(target, &header, nullptr, nullptr);
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(im::WriteRows(writer, kHeight, noise.data(), nullptr), im::kOk);
    ASSERT_EQ(im::CloseFileWriter(writer, nullptr), im::kOk);
    const ImagePtr read(im::OpenFile(target));
    ASSERT_NE(read, nullptr);
    const im::Dib* pixels = im::Pixels(read.get());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->Height(), kHeight);
    if (lossless) {
      EXPECT_EQ(pixels->bits, noise);
    }
    // The same bytes as the whole picture encoded at once.
    im::Dib whole;
    ASSERT_TRUE(whole.Allocate(kWidth, kHeight, 24));
    whole.bits = noise;
    std::vector<std::uint8_t> encoded;
    // FormatFromName picks the same format from the name as the file writer does.
    ASSERT_TRUE(im::Encode(whole, im::FormatFromName(name), nullptr, encoded));
    EXPECT_TRUE(quarvel::test::ReadFile(target) == std::string(encoded.begin(), encoded.end()));
    // So does the memory writer, streaming through a temporary file.
    writer = im::OpenMemoryWriter(name, &header, nullptr, nullptr);
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(im::WriteRows(writer, kHeight, noise.data(), nullptr), im::kOk);
    void* block = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(im::CloseMemoryWriter(writer, nullptr, &block, &size), im::kOk);
    EXPECT_TRUE(std::vector<std::uint8_t>(static_cast<std::uint8_t*>(block),
                                          static_cast<std::uint8_t*>(block) + size) == encoded);
    im::FreeMemory(block);

    // An existing file is only replaced with OVERWRITE: refused, it stays whole and alone.
    writer = im::OpenFileWriter(target, &header, nullptr, nullptr);
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(im::WriteRows(writer, kHeight, noise.data(), nullptr), im::kOk);
    EXPECT_EQ(im::CloseFileWriter(writer, nullptr), im::kFailed);
    EXPECT_TRUE(quarvel::test::ReadFile(target) == std::string(encoded.begin(), encoded.end()));
    // Only the target remains; the temporary file of the refused writer is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // The folder is shared by every format, so it is emptied for the next one.
    fs::remove(target);
  }

  // A TIFF page streamed with APPEND joins the existing pages, as the whole-image writer adds it.
  const std::string streamed = root() + "/streamed.tif";
  const std::string whole = root() + "/whole.tif";
  const ImagePtr first(im::FromDib(Gradient(64, 32, 24)));
  auto none = Options({});
  ASSERT_EQ(im::WriteFile(streamed, first.get(), none.get(), 6), im::kOk);
  ASSERT_EQ(im::WriteFile(whole, first.get(), none.get(), 6), im::kOk);
  auto append = Options({{"APPEND", "ON"}});
  // The 512 x 1024 noise page is appended to a 64 x 32 first page, and the file must equal what
  // WriteFile makes from the same two images.
  im::Writer* writer = im::OpenFileWriter(streamed, &header, append.get(), nullptr);
  ASSERT_NE(writer, nullptr);
  ASSERT_EQ(im::WriteRows(writer, kHeight, noise.data(), nullptr), im::kOk);
  ASSERT_EQ(im::CloseFileWriter(writer, nullptr), im::kOk);
  im::Dib second;
  ASSERT_TRUE(second.Allocate(kWidth, kHeight, 24));
  second.bits = noise;
  const ImagePtr secondImage(im::FromDib(std::move(second)));
  ASSERT_EQ(im::WriteFile(whole, secondImage.get(), append.get(), 6), im::kOk);
  EXPECT_TRUE(quarvel::test::ReadFile(streamed) == quarvel::test::ReadFile(whole));
  const ImagePtr pages(im::OpenFile(streamed));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(im::PageCount(pages.get()), 2);
  ASSERT_EQ(im::SetPage(pages.get(), 1), im::kOk);
  EXPECT_EQ(im::Pixels(pages.get())->bits, noise);
}

}  // namespace
