// The regular-expression matcher. Input: pattern, line feed, text.
#include "library/text/Bo_chn1.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = quarvel::fuzz::Parts(data, size, 2);
  const int found = ExpressionReguliere(parts[1].c_str(), parts[0].c_str());
  if (found != 0 && found != 1) __builtin_trap();
  return 0;
}
