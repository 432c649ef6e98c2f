// Text forms of values: rectangles, points, integer and boolean vectors, key-value lines and
// command rectangles. Input: separator, line feed, text. Readers that may throw EConvertError
// by contract are caught.
#include <map>

#include "library/text/Bo_chn1.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = quarvel::fuzz::Parts(data, size, 2);
  const AnsiString& sep = parts[0];
  const AnsiString& text = parts[1];
  // Missing numbers never throw, but a word that is not an integer does.
  try {
    AnsiString2TRect(text);
  } catch (const EConvertError&) {
  }
  try {
    AnsiString2TPoint(text);
  } catch (const EConvertError&) {
  }
  try {
    StringToRect(text, sep);
  } catch (const EConvertError&) {
  }
  try {
    StringToRectf(text, sep);
  } catch (const EConvertError&) {
  }
  try {
    StringToPointf(text, sep);
  } catch (const EConvertError&) {
  }
  try {
    ToIntInString(text, quarvel::fuzz::SmallNumber(sep));
  } catch (const EConvertError&) {
  }
  try {
    ExtraitRectCommande(text);
  } catch (const EConvertError&) {
  }
  const UnicodeString wideText = quarvel::Utf8OrWindows1252ToUnicode(text);
  const UnicodeString wideSep = quarvel::Utf8OrWindows1252ToUnicode(sep);
  try {
    DecompressIntVect(wideText, wideSep);
  } catch (const EConvertError&) {
  }
  DecompressBoolVect(wideText, wideSep);
  std::map<AnsiString, AnsiString> map;
  SetTextMas(map, AnsiString(reinterpret_cast<const char*>(data), size));
  GetTextMas(map);
  return 0;
}
