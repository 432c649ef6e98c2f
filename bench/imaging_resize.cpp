// The imaging engine's photo path for bench/imaging.sh, as one process per run:
//   imaging_resize make OUT WIDTH HEIGHT   writes a synthetic photograph as JPEG quality 90
//   imaging_resize IN OUT WIDTH            decodes IN, copies it down to WIDTH pixels wide and
//                                          writes OUT as JPEG quality 75
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "library/imaging/engine/Engine.h"

namespace im = quarvel::imaging;

namespace {

struct CloseImage {
  void operator()(im::Image* image) const { im::Close(image); }
};

// Builds a 24-bit synthetic picture and writes it as JPEG. It returns 0 on success and 1 when the
// buffer cannot be allocated or the write fails. The first byte of each pixel is a wave clamped to
// 0..255, and the other two are horizontal and vertical ramps, all with the same noise added.
int Make(const std::string& out, int width, int height) {
  im::Dib dib;
  if (!dib.Allocate(width, height, 24)) return 1;
  // A fixed seed makes every run produce the same picture, so timings compare like with like.
  std::minstd_rand random(7);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = dib.Row(y);
    for (int x = 0; x < width; ++x) {
      const double wave = std::sin(x * 0.013) * std::cos(y * 0.017);
      const int noise = static_cast<int>(random() % 24);
      row[3 * x] = static_cast<std::uint8_t>(std::clamp(120 + 100 * wave + noise, 0.0, 255.0));
      // The mask wraps a ramp that goes past 255 instead of clamping it: a ramp value of 250 plus
      // noise 10 gives 260, which stores 4.
      row[3 * x + 1] = static_cast<std::uint8_t>((x * 255 / width + noise) & 0xFF);
      row[3 * x + 2] = static_cast<std::uint8_t>((y * 255 / height + noise) & 0xFF);
    }
  }
  // The image takes the moved buffer, and CloseImage releases it through im::Close when the
  // pointer goes out of scope.
  const std::unique_ptr<im::Image, CloseImage> image(im::FromDib(std::move(dib)));
  const std::unique_ptr<im::OptionList, void (*)(im::OptionList*)> options(im::NewOptions(),
                                                                           im::FreeOptions);
  im::SetOption(options.get(), "OVERWRITE", "ON", im::kOptionText);
  im::SetOption(options.get(), "LOSSY_QUALITY", "90", im::kOptionText);
  return im::WriteFile(out, image.get(), options.get(), 6) == im::kOk ? 0 : 1;
}

int Resize(const std::string& in, const std::string& out, int width) {
  const std::unique_ptr<im::Image, CloseImage> image(im::OpenFile(in));
  if (image == nullptr) return 1;
  int fullWidth = 0;
  int fullHeight = 0;
  std::vector<std::uint8_t> header;
  // The size from the header alone, so that the copy can use the decoder's scaling.
  if (FILE* file = std::fopen(in.c_str(), "rb")) {
    // Only the first 64 KiB are read. If the file cannot be opened, the header stays empty,
    // JpegSize fails and Resize returns 1.
    header.resize(1 << 16);
    // Shrinks the buffer to the bytes actually read, so a short file yields a short header.
    header.resize(std::fread(header.data(), 1, header.size(), file));
    std::fclose(file);
  }
  // Rejecting a zero width keeps the division below from dividing by zero.
  if (!im::codec::JpegSize(header, fullWidth, fullHeight) || fullWidth <= 0) return 1;
  // Keeps the aspect ratio, rounded and at least 1: a 4000 x 3000 photo asked for 800 wide becomes
  // 800 x 600.
  const int height = std::max(
      1, static_cast<int>(std::lround(static_cast<double>(fullHeight) * width / fullWidth)));
  const std::unique_ptr<im::Image, CloseImage> small(
      im::CopyScaled(image.get(), width, height, nullptr, 16, 20));
  if (small == nullptr) return 1;
  const std::unique_ptr<im::OptionList, void (*)(im::OptionList*)> options(im::NewOptions(),
                                                                           im::FreeOptions);
  im::SetOption(options.get(), "OVERWRITE", "ON", im::kOptionText);
  im::SetOption(options.get(), "LOSSY_QUALITY", "75", im::kOptionText);
  return im::WriteFile(out, small.get(), options.get(), 6) == im::kOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "make")
    return Make(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  // std::atoi gives 0 for a width that is not a number.
  if (argc == 4) return Resize(argv[1], argv[2], std::atoi(argv[3]));
  std::fprintf(stderr, "usage: imaging_resize make OUT WIDTH HEIGHT | IN OUT WIDTH\n");
  return 2;
}
