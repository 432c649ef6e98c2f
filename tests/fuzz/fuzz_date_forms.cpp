// Date texts: sortable dates, day-month swaps, month names and message-header dates.
#include "library/text/Bo_chn1.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = quarvel::fuzz::Parts(data, size, 1)[0];
  std::vector<char> sortable(9);  // the size the contract asks for
  TransDateTri(text.c_str(), sortable.data());
  std::vector<char> swapped = quarvel::fuzz::Buffer(text, 0);
  InverseJourMoisDate(swapped.data());
  GetMois(text);
  FormatDateNews(text);
  return 0;
}
