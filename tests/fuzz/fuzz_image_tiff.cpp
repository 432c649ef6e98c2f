// The Tiff decoder on untrusted bytes: the page count with the first page, then the last page.
#include "tests/fuzz/ImageDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = quarvel::fuzz::ImageBytes(data, size);
  quarvel::imaging::Page first;
  int pages = 0;
  const bool accepted = quarvel::imaging::codec::ReadTiff(bytes, 0, first, &pages);
  quarvel::fuzz::CheckPage(accepted, first);
  if (accepted && pages > 1) {
    quarvel::imaging::Page last;
    quarvel::fuzz::CheckPage(quarvel::imaging::codec::ReadTiff(bytes, pages - 1, last, nullptr),
                             last);
  }
  return 0;
}
