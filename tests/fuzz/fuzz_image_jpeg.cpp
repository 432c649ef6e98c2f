// The JPEG decoder on untrusted bytes, at full size and at the 1/8 DCT scale.
#include "tests/fuzz/ImageDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = quarvel::fuzz::ImageBytes(data, size);
  int width = 0;
  int height = 0;
  if (!quarvel::imaging::codec::JpegSize(bytes, width, height)) return 0;
  for (const int scale : {1, 8}) {
    quarvel::imaging::Page page;
    quarvel::fuzz::CheckPage(quarvel::imaging::codec::ReadJpeg(bytes, page, scale), page);
  }
  return 0;
}
