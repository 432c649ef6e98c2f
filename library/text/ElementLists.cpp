// Delimited element lists: counting, reading, changing, splitting and walking.
//
// The buffer forms follow one rule: the text is read as if one separator were appended, so that
// every element, the last included, is followed by a separator. Everything works on views of
// the caller's text and writes the result at the end, so a destination may share the source's
// buffer.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "library/text/Bo_chn1.h"
#include "library/text/TextInternals.h"
#include "platform/core/TextHelpers.h"

using quarvel::CopyBack;
using quarvel::ViewOf;

namespace {

constexpr char kBlank = ' ';

// Elements of a separated list (the text read with one separator appended): "" gives none,
// "a;" gives "a" and "". An empty separator leaves the text whole.
std::vector<std::string_view> SeparatedElements(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> elements;
  if (text.empty()) return elements;
  if (sep.empty()) {
    elements.push_back(text);
    return elements;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t hit = text.find(sep, start);
    if (hit == std::string_view::npos) break;
    elements.push_back(text.substr(start, hit - start));
    start = hit + sep.size();
  }
  // The appended separator closes the rest; a string separator may also begin inside the text's
  // tail and end in the appended copy, which closes the element at that point.
  // The earliest such start wins, as a search of the extended text would find it.
  std::string_view rest = text.substr(start);
  // A tail of i bytes equal to the separator's first i bytes closes the element only if the rest
  // of the separator fits the appended copy, that is, if the separator's first size-i bytes equal
  // its last size-i. "x;" with ";;" leaves "x", as ";;" would be found at 1 in "x;;;".
  for (std::size_t i = std::min(sep.size() - 1, rest.size()); i > 0; --i) {
    const std::size_t at = rest.size() - i;
    if (rest.substr(at) == sep.substr(0, i) && sep.substr(0, sep.size() - i) == sep.substr(i)) {
      rest = rest.substr(0, at);
      break;
    }
  }
  elements.push_back(rest);
  return elements;
}

std::vector<std::string_view> SeparatedElements(std::string_view text, char sep) {
  return SeparatedElements(text, std::string_view(&sep, 1));
}

// n is 1-based. An n outside the list gives an empty result, and maxLen > 0 keeps only the
// element's first maxLen bytes.
char* ElementInto(int n, std::string_view text, std::string_view sep, char* dst, int maxLen) {
  const std::vector<std::string_view> elements = SeparatedElements(text, sep);
  if (n < 1 || static_cast<std::size_t>(n) > elements.size()) return CopyBack({}, dst);
  std::string_view element = elements[n - 1];
  if (maxLen > 0) element = element.substr(0, static_cast<std::size_t>(maxLen));
  const std::string copy(element);  // dst may be the source buffer
  return CopyBack(copy, dst);
}

// Elements each closed by the separator (a terminated list); what follows the last separator is
// not an element.
template <class String>
std::vector<String> TerminatedElements(const String& text, const String& sep) {
  // An empty separator yields no elements. "a;b;" gives "a" and "b", while "a;b" gives only "a".
  std::vector<String> elements;
  if (sep.empty()) return elements;
  std::size_t start = 0;
  for (;;) {
    const std::size_t hit = text.find(sep, start);
    if (hit == String::npos) break;
    elements.push_back(text.substr(start, hit - start));
    start = hit + sep.size();
  }
  return elements;
}

// Element `n` of the string-class forms; -1 walks to the last element.
template <class String>
String ElementOf(int n, const String& text, const String& sep) {
  // n == 0 or an empty text gives empty. n = 1 returns up to the first separator. n = -1 is never
  // decremented, so it runs on to the text after the last separator: "a;b;c" gives "b" for 2 and
  // "c" for -1.
  if (text.empty() || n == 0) return {};
  const auto wantsTheRest = [&n] { return n == 1 || n == -1; };
  if (sep.empty()) return wantsTheRest() ? text : String();
  std::size_t start = 0;
  for (;;) {
    const std::size_t hit = text.find(sep, start);
    if (hit == String::npos) return wantsTheRest() ? text.substr(start) : String();
    if (n == 1) return text.substr(start, hit - start);
    start = hit + sep.size();
    if (n > 1) --n;
    // A separator at the very end leaves no element after it, so "a;" gives empty for both 2 and
    // -1.
    if (start >= text.size()) return {};
  }
}

template <class String>
String ExtractFirst(String& text, const String& sep) {
  String element = ElementOf(1, text, sep);
  // An empty first element is taken only when the text opens with the separator: ";a" yields ""
  // and leaves "a". Otherwise an empty element means the text is empty, and nothing changes.
  const bool beginsWithSeparator = !sep.empty() && text.compare(0, sep.size(), sep) == 0;
  if (element.empty() && !beginsWithSeparator) return {};
  // With no separator after the element, element plus separator is longer than the text, so the
  // clamp erases everything: "abc" yields "abc" and leaves the text empty.
  text.erase(0, std::min(text.size(), element.size() + sep.size()));
  return element;
}

char16_t WideOf(char c) {
  // Only the first UTF-16 unit of the converted byte is kept.
  return quarvel::AnsiToUnicode(std::string_view(&c, 1)).front();
}

}  // namespace

// --- Counting ---------------------------------------------------------------------------------

int NombreElts(const char* s, char sep) {
  // The buffer forms count separated elements: "" gives 0, "a;b" gives 2 and "a;b;" gives 3.
  return static_cast<int>(SeparatedElements(ViewOf(s), sep).size());
}

int NombreElts(const char* s, const char* sep) {
  return static_cast<int>(SeparatedElements(ViewOf(s), ViewOf(sep)).size());
}

int NombreElts(AnsiString s, char sep) {
  return static_cast<int>(SeparatedElements(s, sep).size());
}

int NombreElts(AnsiString s, AnsiString sep) {
  // This form counts terminated elements instead, so "a;b" gives 1.
  return static_cast<int>(TerminatedElements(s, sep).size());
}

int EltCount(AnsiString s, const AnsiString& sep) {
  // Counts extractions until nothing is left. "a;b;" gives 2, since the final separator goes with
  // b; ";;" also gives 2; an empty sep takes everything at once and gives 1.
  int count = 0;
  while (!s.empty()) {
    ExtractFirstElt(s, sep);
    ++count;
  }
  return count;
}

int EltCountNotEmpty(AnsiString s, const AnsiString& sep) {
  int count = 0;
  while (!s.empty()) {
    // Empty elements are removed but not counted, so "a;;b" gives 2.
    if (!ExtractFirstElt(s, sep).empty()) ++count;
  }
  return count;
}

// --- Reading one element ----------------------------------------------------------------------

char* EltNo(int n, const char* s, char sep, char* dst, int maxLen) {
  return ElementInto(n, ViewOf(s), std::string_view(&sep, 1), dst, maxLen);
}

char* EltNo(int n, const char* s, const char* sep, char* dst, int maxLen) {
  return ElementInto(n, ViewOf(s), ViewOf(sep), dst, maxLen);
}

// The string forms use ElementOf, so n = -1 reads the last element; the buffer forms accept only n
// from 1.
AnsiString EltNo(int n, const AnsiString& s, char sep) {
  return ElementOf(n, s, AnsiString(1, sep));
}

AnsiString EltNo(int n, const AnsiString& s, const AnsiString& sep) {
  return ElementOf(n, s, sep);
}

UnicodeString EltNo(int n, const UnicodeString& s, const UnicodeString& sep) {
  return ElementOf(n, s, sep);
}

char* EltAPartirNo(int n, const char* s, char sep, char* dst, int maxLen) {
  // Elements n to the end are joined with sep, and an n below 1 starts at the first. With maxLen >
  // 0, an element that would pass the limit is left out whole, and a separator is added only while
  // there is room. "a;bb;c" from 2 gives "bb;c".
  const std::vector<std::string_view> elements = SeparatedElements(ViewOf(s), sep);
  const std::size_t limit = maxLen > 0 ? static_cast<std::size_t>(maxLen) : 0;
  std::string joined;
  for (std::size_t i = std::max(n, 1); i <= elements.size(); ++i) {
    const std::string_view element = elements[i - 1];
    if (limit == 0 || joined.size() + element.size() <= limit) joined += element;
    if (i != elements.size() && (limit == 0 || joined.size() + 1 <= limit)) joined += sep;
  }
  return CopyBack(joined, dst);
}

int PosEltNo(int n, const char* s, char sep) {
  // Returns the 0-based offset where element n starts: "a;b" gives 0 for 1 and 2 for 2. An element
  // that would start at the text's end, as after "a;", an empty text, and any n below 1 give -1.
  const std::string_view text = ViewOf(s);
  int counter = 1;
  int start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (counter == n) return start;
    if (text[i] == sep) {
      ++counter;
      start = static_cast<int>(i) + 1;
    }
  }
  return -1;
}

int PosEltNo(int n, AnsiString s, const AnsiString& sep) {
  // Unlike the buffer form, returns the 1-based position of the separator that closes element n,
  // or 0 when there is none. "a;b;" gives 2 for 1 and 4 for 2; "a;b" gives 0 for 2.
  if (sep.empty() || n < 1) return 0;
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) {
    const std::size_t hit = s.find(sep, start);
    if (hit == AnsiString::npos) return 0;
    start = hit + sep.size();
  }
  const std::size_t hit = s.find(sep, start);
  return hit == AnsiString::npos ? 0 : static_cast<int>(hit) + 1;
}

int LastPosElt(AnsiString s, const AnsiString& sep) {
  // Returns the 1-based position of the last separator, or 0 when there is none or sep is empty:
  // "a;b;c" gives 4.
  if (sep.empty()) return 0;
  int last = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t hit = s.find(sep, start);
    if (hit == AnsiString::npos) return last;
    last = static_cast<int>(hit) + 1;
    start = hit + sep.size();
  }
}

int NoEltWithPosCursor(const char* s, char sep, int pos) {
  const std::string_view text = ViewOf(s);
  // pos is a 0-based cursor offset that may equal the length. The element number is one more than
  // the separators before pos: "a;b" gives 1 for pos 1 and 2 for pos 2. Offsets outside 0..length
  // give -1.
  if (pos < 0 || static_cast<std::size_t>(pos) > text.size()) return -1;
  const std::string_view before = text.substr(0, static_cast<std::size_t>(pos));
  return 1 + static_cast<int>(std::count(before.begin(), before.end(), sep));
}

// --- Changing a list --------------------------------------------------------------------------

char* RemplEltNo(int n, const char* s, const char* repl, char sep, char* dst, int eltBufLen) {
  // Every element but n is cut to eltBufLen bytes when that is positive, then trimmed of spaces;
  // the replacement goes in as given. Elements are rejoined with blank-sep-blank, so "a;b" with n
  // = 2 and "x" gives "a ; x". An n outside the list only reformats it.
  const std::vector<std::string_view> elements = SeparatedElements(ViewOf(s), sep);
  const std::string joiner{kBlank, sep, kBlank};
  std::string rebuilt;
  for (std::size_t i = 1; i <= elements.size(); ++i) {
    if (i > 1) rebuilt += joiner;
    if (static_cast<int>(i) == n) {
      rebuilt += ViewOf(repl);
    } else {
      std::string_view element = elements[i - 1];
      if (eltBufLen > 0) element = element.substr(0, static_cast<std::size_t>(eltBufLen));
      rebuilt += quarvel::Trim(element, quarvel::Blanks::kSpaces);
    }
  }
  return CopyBack(rebuilt, dst);
}

AnsiString InsereElt(int n, const AnsiString& s, const AnsiString& elt, char sep) {
  // An empty list becomes elt alone. Otherwise elt and sep go in front of the first byte of
  // element n: "a;b" with n = 2 and "x" gives "a;x;b", and n = 1 gives "x;a;b". When no such byte
  // is reached, sep and elt are appended.
  if (s.empty()) return elt;
  int counter = 1;
  for (std::size_t i = 0; i < s.size() && counter <= n; ++i) {
    if (s[i] == sep) {
      ++counter;
    } else if (counter == n) {
      return s.substr(0, i) + elt + sep + s.substr(i);
    }
  }
  return s + sep + elt;
}

AnsiString SupprimeEltNo(int n, const AnsiString& s, char sep) {
  // n = 1 drops the text up to and including the first separator. A later n drops the separator
  // opening element n and the element itself, keeping its closing separator: "a;b;c" with n = 2
  // gives "a;c". An n below 1, or past the last separator, returns s unchanged.
  if (s.empty() || n < 1) return s;
  if (n == 1) {
    const std::size_t closing = s.find(sep);
    return closing == AnsiString::npos ? AnsiString() : s.substr(closing + 1);
  }
  // The separator that opens element n is the (n-1)-th one.
  std::size_t opening = AnsiString::npos;
  for (int i = 1; i < n; ++i) {
    opening = s.find(sep, opening == AnsiString::npos ? 0 : opening + 1);
    if (opening == AnsiString::npos) return s;
  }
  const std::size_t closing = s.find(sep, opening + 1);
  AnsiString result = s.substr(0, opening);
  if (closing != AnsiString::npos) result += s.substr(closing);
  return result;
}

char* ElimineMultiSeparateur(const char* s, char sep, char* dst) {
  const std::string reduced = ElimineMultiSeparateur(AnsiString(ViewOf(s)), sep);
  return CopyBack(reduced, dst);
}

AnsiString ElimineMultiSeparateur(AnsiString s, char sep) {
  AnsiString reduced;
  reduced.reserve(s.size());
  for (const char c : s) {
    // A separator is dropped when the kept text already ends with one, so runs shrink to a single
    // separator: "a;;;b" gives "a;b". A single leading or trailing separator stays.
    if (c == sep && !reduced.empty() && reduced.back() == sep) continue;
    reduced.push_back(c);
  }
  return reduced;
}

char* FiltrerChaine(char* s, const char* sep) {
  const std::string_view separator = ViewOf(sep);
  std::string joined;
  // Works in place on s. Elements are trimmed of spaces, empty ones are dropped, and the rest are
  // rejoined with blank-separator-blank: "a ;; b" with ";" gives "a ; b".
  for (const std::string_view element : SeparatedElements(ViewOf(s), separator)) {
    const std::string_view trimmed = quarvel::Trim(element, quarvel::Blanks::kSpaces);
    if (trimmed.empty()) continue;
    if (!joined.empty()) {
      joined += kBlank;
      joined += separator;
      joined += kBlank;
    }
    joined += trimmed;
  }
  return CopyBack(joined, s);
}

AnsiString RemplEltIdent(AnsiString a, AnsiString b, AnsiString sep, AnsiString repl) {
  // Both inputs are read as terminated lists, so text after the last separator is ignored, and
  // different counts give an empty result. Positions where the two lists agree become repl: "x;y;"
  // and "x;z;" with repl "?" give "?;y;".
  const std::vector<AnsiString> first = TerminatedElements(a, sep);
  const std::vector<AnsiString> second = TerminatedElements(b, sep);
  if (first.size() != second.size()) return {};
  AnsiString merged;
  for (std::size_t i = 0; i < first.size(); ++i) {
    merged += first[i] == second[i] ? repl : first[i];
    merged += sep;
  }
  return merged;
}

AnsiString RemplEltParElt2(const AnsiString& a, const AnsiString& b, const AnsiString& sep,
                           const AnsiString& value) {
  // Pairs the lists the same way, but an element of a equal to value takes b's element at that
  // position: "v;y;" and "p;q;" with value "v" give "p;y;".
  const std::vector<AnsiString> first = TerminatedElements(a, sep);
  const std::vector<AnsiString> second = TerminatedElements(b, sep);
  if (first.size() != second.size()) return {};
  AnsiString merged;
  for (std::size_t i = 0; i < first.size(); ++i) {
    merged += first[i] == value ? second[i] : first[i];
    merged += sep;
  }
  return merged;
}

// --- Splitting and walking --------------------------------------------------------------------

void DecomposeChaine(const char* s, std::vector<AnsiString>& out, char sep, bool /*flag*/) {
  // Elements are appended to out, which is not cleared, each trimmed of spaces. Only the empty
  // element after a final separator is dropped, so "a;" gives "a" and ";" gives one empty element.
  const std::vector<std::string_view> elements = SeparatedElements(ViewOf(s), sep);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const bool afterFinalSeparator = i + 1 == elements.size() && i > 0;
    if (afterFinalSeparator && elements[i].empty()) break;
    out.emplace_back(quarvel::Trim(elements[i], quarvel::Blanks::kSpaces));
  }
}

void DecomposeChaine(const UnicodeString& s, std::vector<UnicodeString>& out, char sep) {
  const char16_t separator = WideOf(sep);
  // Only elements closed by a separator are appended, untrimmed, so "a;b" gives just "a".
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != separator) continue;
    out.push_back(s.substr(start, i - start));
    start = i + 1;
  }
}

void DecomposeChaine2(const char* s, AnsiString& first, AnsiString& second, char sep, bool flag) {
  std::vector<AnsiString> elements;
  DecomposeChaine(s, elements, sep, flag);
  // first and second keep their old values when the list has fewer elements.
  if (!elements.empty()) first = elements[0];
  if (elements.size() > 1) second = elements[1];
}

AnsiString ExtractFirstElt(AnsiString& s, const AnsiString& sep) {
  return ExtractFirst(s, sep);
}

UnicodeString ExtractFirstElt(UnicodeString& s, const UnicodeString& sep) {
  return ExtractFirst(s, sep);
}

UnicodeString GetNextElt(const UnicodeString& s, const char& sep, int& pos) {
  // pos is the 0-based index where reading starts, which is also the 1-based position of the
  // separator read last. On return it holds the 1-based position of the closing separator, or the
  // length at the end. "ab;c" from 0 gives "ab" with pos 3, then "c" with pos 4, then empty.
  const int length = static_cast<int>(s.size());
  if (pos < 0) pos = 0;
  if (pos >= length) return {};
  const char16_t separator = WideOf(sep);
  const int start = ++pos;  // 1-based position of the element's first character
  for (; pos <= length; ++pos) {
    if (s[pos - 1] == separator) return s.substr(start - 1, pos - start);
  }
  pos = length;
  return s.substr(start - 1);
}

void SeparationChaine(AnsiString s, const AnsiString& seps, AnsiString& head, AnsiString& rest,
                      AnsiString after) {
  // When after is given, the separator search starts at the first byte found from after. If none
  // occurs, or seps is empty, head is cleared and rest takes the whole text. The separator itself
  // goes to neither part: "k=v" with "=" gives "k" and "v".
  std::size_t from = 0;
  if (!after.empty()) from = s.find_first_of(after);
  const std::size_t at =
      (from == AnsiString::npos || seps.empty()) ? AnsiString::npos : s.find_first_of(seps, from);
  if (at == AnsiString::npos) {
    head.clear();
    rest = s;
    return;
  }
  head = s.substr(0, at);
  rest = s.substr(at + 1);
}

int FindInAnsiString(AnsiString s, const AnsiString& sub, int from) {
  // from is a 0-based offset here, and the result is 1-based, with 0 for not found.
  const int offset = FindInAnsiString2(std::move(s), sub, from);
  return offset < 0 ? 0 : offset + 1;
}

int FindInAnsiString2(AnsiString s, const AnsiString& sub, int from) {
  const std::size_t start = from > 0 ? static_cast<std::size_t>(from) : 0;
  // An empty sub, or a from at or past the end, gives -1; a negative from counts as 0.
  if (sub.empty() || start >= s.size()) return -1;
  const std::size_t hit = s.find(sub, start);
  return hit == AnsiString::npos ? -1 : static_cast<int>(hit);
}

int FindFirstOfInAnsiString(const AnsiString& s, const AnsiString& set, int from) {
  // Here from is 1-based and values up to 1 search from the start; the result is 1-based, with 0
  // for none.
  const std::size_t start = from > 1 ? static_cast<std::size_t>(from) - 1 : 0;
  if (set.empty() || start >= s.size()) return 0;
  const std::size_t hit = s.find_first_of(set, start);
  return hit == AnsiString::npos ? 0 : static_cast<int>(hit) + 1;
}
