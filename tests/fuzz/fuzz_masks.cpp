// Wildcard masks: the Windows file-name mask and the star mask of the text utilities, and the
// star handling around them. Input: mask, line feed, name.
#include "library/text/Bo_chn1.h"
#include "platform/files/FileSystem.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = quarvel::fuzz::Parts(data, size, 2);
  const std::string& mask = parts[0];
  const std::string& name = parts[1];
  const UnicodeString wideMask = quarvel::Utf8OrWindows1252ToUnicode(mask);
  const UnicodeString wideName = quarvel::Utf8OrWindows1252ToUnicode(name);
  quarvel::platform::MatchesMask(wideName, wideMask);
  // Any name matches "*", and a name without wildcards matches itself.
  if (!quarvel::platform::MatchesMask(wideName, u"*")) __builtin_trap();
  if (wideName.find_first_of(u"*?") == UnicodeString::npos &&
      !quarvel::platform::MatchesMask(wideName, wideName)) {
    __builtin_trap();
  }
  StrCmpMasque(mask.c_str(), name.c_str());
  if (name.find('*') == std::string::npos && !StrCmpMasque(name.c_str(), name.c_str()))
    __builtin_trap();
  strcmpPartiel(mask.c_str(), name.c_str());
  AnsiString pattern = mask;
  AnsiString other = name;
  bool leading = false;
  bool trailing = false;
  CalculEtoile(pattern, other, leading, trailing);
  return 0;
}
