// Number texts: the strict integer and float readers, the library's float, numeric and version
// readers and the Roman numerals. Readers that may throw EConvertError by contract are caught.
#include <cmath>
#include <cstring>

#include "library/text/Bo_chn1.h"
#include "library/text/NumberText.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = quarvel::fuzz::Parts(data, size, 2);
  const std::string& text = parts[0];
  try {
    const int value = quarvel::ConvertTextToInteger(text);
    // What was read writes and reads back unchanged.
    if (quarvel::ConvertTextToInteger(std::to_string(value)) != value) __builtin_trap();
  } catch (const EConvertError&) {
  }
  try {
    quarvel::ConvertTextToFloat(text);
  } catch (const EConvertError&) {
  }
  try {
    StringToFloat(text);
  } catch (const EConvertError&) {
  }
  try {
    StringToFloat(quarvel::Utf8OrWindows1252ToUnicode(text));
  } catch (const EConvertError&) {
  }
  IsNumeric(text);
  try {
    StrToValue(text, 7);
  } catch (const EConvertError&) {
  }
  NombreRomain(text);
  try {
    CompareVersion(parts[0], parts[1]);
  } catch (const EConvertError&) {
  }
  // The shortest text of any float reads back as the same float.
  if (size >= sizeof(float)) {
    float value;
    std::memcpy(&value, data, sizeof value);
    if (std::isfinite(value)) {
      const AnsiString shortest = quarvel::FloatToShortestText(value);
      if (static_cast<float>(quarvel::ConvertTextToFloat(shortest)) != value) __builtin_trap();
    }
  }
  return 0;
}
