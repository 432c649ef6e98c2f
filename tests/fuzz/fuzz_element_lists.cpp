// Delimited element lists: counting, reading, changing and splitting, in the char-buffer,
// 8-bit and 16-bit forms, every buffer sized as its contract asks. Input: numbers (first
// byte: element number, second: length limit), line feed, separator, line feed, list, line
// feed, second list or element.
#include <algorithm>

#include "library/text/Bo_chn1.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

using quarvel::fuzz::Buffer;

void CharBufferForms(int n, int maxLen, const std::string& text, const std::string& sepText,
                     char sep, const std::string& repl) {
  const char* s = text.c_str();
  const std::size_t room = text.size() + 1;
  NombreElts(s, sep);
  NombreElts(s, sepText.c_str());
  std::vector<char> dst(room);
  EltNo(n, s, sep, dst.data(), maxLen);
  EltNo(n, s, sepText.c_str(), dst.data(), maxLen);
  EltAPartirNo(n, s, sep, dst.data(), maxLen);
  ElimineMultiSeparateur(s, sep, dst.data());
  // The re-joined list grows by blank, separator, blank joints and the replacement.
  const int count = NombreElts(s, sep);
  const bool named = n >= 1 && n <= count;
  const std::size_t grown =
      text.empty() ? 1
                   : text.size() + 2 * static_cast<std::size_t>(std::max(count - 1, 0)) +
                         (named ? repl.size() : 0) + 1;
  std::vector<char> replaced(grown);
  RemplEltNo(n, s, repl.c_str(), sep, replaced.data(), maxLen);
  PosEltNo(n, s, sep);
  NoEltWithPosCursor(s, sep, n);
  // Two more characters for every separator kept.
  std::vector<char> filtered =
      Buffer(text, room + 2 * static_cast<std::size_t>(NombreElts(s, sepText.c_str())));
  FiltrerChaine(filtered.data(), sepText.c_str());
  std::vector<AnsiString> elements;
  DecomposeChaine(s, elements, sep, false);
  AnsiString first;
  AnsiString second;
  DecomposeChaine2(s, first, second, sep, false);
}

void StringForms(int n, const std::string& text, const std::string& sepText, char sep,
                 const std::string& other) {
  NombreElts(text, sep);
  NombreElts(text, sepText);
  const int count = EltCount(text, sepText);
  EltCountNotEmpty(text, sepText);
  // EltCount is the number of ExtractFirstElt calls that empty the text.
  AnsiString rest = text;
  int calls = 0;
  while (!rest.empty() && calls <= count) {
    ExtractFirstElt(rest, sepText);
    ++calls;
  }
  if (calls != count) __builtin_trap();
  EltNo(n, text, sep);
  EltNo(n, text, sepText);
  PosEltNo(n, text, sepText);
  LastPosElt(text, sepText);
  InsereElt(n, text, other, sep);
  SupprimeEltNo(n, text, sep);
  ElimineMultiSeparateur(text, sep);
  RemplEltIdent(text, other, sepText, "=");
  RemplEltParElt2(text, other, sepText, other.substr(0, 1));
  AnsiString head;
  AnsiString tail;
  SeparationChaine(text, sepText, head, tail, other.substr(0, 1));
  FindInAnsiString(text, other, n);
  FindInAnsiString2(text, other, n);
  FindFirstOfInAnsiString(text, sepText, n);
}

void WideForms(int n, const std::string& text, const std::string& sepText, char sep) {
  const UnicodeString wide = quarvel::Utf8OrWindows1252ToUnicode(text);
  const UnicodeString wideSep = quarvel::Utf8OrWindows1252ToUnicode(sepText);
  EltNo(n, wide, wideSep);
  std::vector<UnicodeString> elements;
  DecomposeChaine(wide, elements, sep);
  UnicodeString rest = wide;
  for (std::size_t calls = 0; !rest.empty() && calls <= wide.size(); ++calls)
    ExtractFirstElt(rest, wideSep);
  // Each call leaves `pos` on the separator after the element it read, further than it was,
  // so the walk ends within the text's length.
  int pos = n;
  while (std::max(pos, 0) < static_cast<int>(wide.size())) {
    const int before = std::max(pos, 0);  // a negative position counts as 0
    GetNextElt(wide, sep, pos);
    if (pos <= before) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = quarvel::fuzz::Parts(data, size, 4);
  const int n = quarvel::fuzz::SmallNumber(parts[0]);
  const int maxLen = std::max(
      0, quarvel::fuzz::SmallNumber(parts[0].substr(std::min<std::size_t>(1, parts[0].size()))));
  const std::string& sepText = parts[1];
  const char sep = sepText.empty() ? ';' : sepText[0];
  CharBufferForms(n, maxLen, parts[2], sepText, sep, parts[3]);
  StringForms(n, parts[2], sepText, sep, parts[3]);
  WideForms(n, parts[2], sepText, sep);
  return 0;
}
