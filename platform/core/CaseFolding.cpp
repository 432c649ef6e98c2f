#include "platform/core/CaseFolding.h"

namespace quarvel::platform {

char16_t FoldCase(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
  // U+0130 (capital I with dot) and U+0131 (dotless i) sit among the pairs but are no pair:
  // neither folds onto the other nor onto the ASCII i.
  if (c == 0x130 || c == 0x131) return c;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return static_cast<char16_t>(c | 1);  // pairs: even upper, odd lower
  }
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    return (c & 1) ? static_cast<char16_t>(c + 1) : c;  // pairs: odd upper, even lower
  }
  if (c == 0x178) return 0xFF;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
  return c;
}

UnicodeString FoldCase(std::u16string_view text) {
  UnicodeString out(text);
  for (char16_t& c : out)
    c = FoldCase(c);
  return out;
}

std::string FoldCaseUtf8(std::string_view text) {
  bool ascii = true;
  for (const char c : text)
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii && IsValidUtf8(text)) return UnicodeToUtf8(FoldCase(Utf8ToUnicode(text)));
  // ASCII, or bytes that are no UTF-8 (a host name may hold any): decoding would turn distinct
  // bytes into the same U+FFFD, so only the ASCII letters fold.
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(FoldCase(char16_t(c)));
  }
  return out;
}

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

}  // namespace quarvel::platform
