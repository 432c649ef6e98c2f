// The Bmp decoder on untrusted bytes.
#include "tests/fuzz/ImageDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quarvel::imaging::Page page;
  // The verdict and the page both go to CheckPage, rejected input included.
  const bool accepted =
      quarvel::imaging::codec::ReadBmp(quarvel::fuzz::ImageBytes(data, size), page);
  quarvel::fuzz::CheckPage(accepted, page);
  return 0;
}
