// Comparison, phonetic codes and pattern matching of the text unit.
#include <boost/cregex.hpp>

#include <cstring>
#include <string_view>

#include "library/text/Bo_chn1.h"
#include "library/text/TextInternals.h"

namespace quarvel {
namespace {

// The longest phonetic code: a letter and three digits.
constexpr std::size_t kSoundexLength = 4;

// Signed-byte comparison in which the end of a text counts as a byte 0, so that a proper
// prefix of an ASCII continuation sorts first and the ordering stays antisymmetric.
int CompareSignedBytes(std::string_view a, std::string_view b) {
  // Bytes compare as signed char, so bytes 0x80 and above sort before ASCII. "A" against "A\xE9"
  // gives 1, since at index 1 the right side is -23 and the left side is 0. Results are only -1, 0
  // or 1, and the loop stops at the first index where both texts are exhausted.
  for (std::size_t i = 0;; ++i) {
    const signed char left = i < a.size() ? static_cast<signed char>(a[i]) : 0;
    const signed char right = i < b.size() ? static_cast<signed char>(b[i]) : 0;
    if (right > left) return -1;
    if (right < left) return 1;
    if (i >= a.size() && i >= b.size()) return 0;
  }
}

// The phonetic code of an upper-case name; empty for a null or empty name or "H".
AnsiString PhoneticCode(std::string_view name) {
  AnsiString code;
  // A leading H is skipped before the first letter is taken: "HANS" starts its code at A, N adds 5
  // and S adds 2, giving "A52".
  if (name.empty() || name == "H") return code;
  std::size_t i = name.front() == 'H' ? 1 : 0;
  // A letter equal to the one before it is skipped, but every letter resets previous, so a vowel
  // between equal consonants lets both count: "BOB" gives "B1". Distinct letters of one group each
  // add a digit: "ACK" gives "A22".
  char previous = name[i];
  code.push_back(previous);
  // Coding stops once four characters are held and there is no padding, so short names give
  // shorter codes.
  for (++i; i < name.size() && code.size() < kSoundexLength; ++i) {
    const char letter = name[i];
    if (letter == previous) continue;
    previous = letter;
    char digit = '\0';
    switch (letter) {
      case 'B':
      case 'F':
      case 'P':
      case 'V':
        digit = '1';
        break;
      case 'C':
      case 'G':
      case 'J':
      case 'K':
      case 'Q':
      case 'S':
      case 'X':
      case 'Z':
        digit = '2';
        break;
      case 'D':
      case 'T':
        digit = '3';
        break;
      case 'L':
        digit = '4';
        break;
      case 'M':
      case 'N':
        digit = '5';
        break;
      case 'R':
        digit = '6';
        break;
      // A star is copied into the code so that the caller can cut both codes at it; vowels and
      // other bytes add nothing.
      case '*':
        digit = '*';
        break;
      default:
        break;
    }
    if (digit != '\0') code.push_back(digit);
  }
  return code;
}

// Phonetic comparison where a "*" in a name stands for any continuation of its code.
int ComparePhoneticallyWithStar(std::string_view a, std::string_view b) {
  AnsiString codeA = PhoneticCode(a);
  AnsiString codeB = PhoneticCode(b);
  // Cuts the starred code at its star and shortens the other code to the same length, so only the
  // common prefix is compared. "MAR*" gives "M6*", cut to "M6"; "MARTIN" gives "M635", cut to
  // "M6"; the two compare equal.
  auto cutAtStar = [](AnsiString& starred, AnsiString& other) {
    const std::size_t star = starred.find('*');
    if (star != AnsiString::npos) starred.resize(star);
    if (starred.size() < other.size()) other.resize(starred.size());
  };
  // The star is looked for in the names, not in the codes; when both names have one, only the
  // first name's star is used.
  if (a.find('*') != std::string_view::npos) {
    cutAtStar(codeA, codeB);
  } else if (b.find('*') != std::string_view::npos) {
    cutAtStar(codeB, codeA);
  }
  return CompareSignedBytes(codeA, codeB);
}

}  // namespace
}  // namespace quarvel

using quarvel::CompareSignedBytes;
using quarvel::ViewOf;

// A null pointer counts as an empty text.
std::size_t strlenNULL(const char* s) {
  return s != nullptr ? std::strlen(s) : 0;
}

// A null destination yields null; a null source leaves the destination untouched and returns it.
char* strcpyNULL(char* dst, const char* src) {
  if (dst == nullptr) return nullptr;
  if (src == nullptr) return dst;
  return std::strcpy(dst, src);
}

// Returns the end of the copied text, where its terminator lies, so copies can be chained; memmove
// lets source and destination overlap.
char* stpcpyNULL(char* dst, const char* src) {
  if (dst == nullptr || src == nullptr) return dst;
  const std::size_t length = std::strlen(src);
  std::memmove(dst, src, length + 1);
  return dst + length;
}

char* strcatNULL(char* dst, const char* src) {
  if (dst == nullptr) return nullptr;
  if (src == nullptr) return dst;
  return std::strcat(dst, src);
}

// n bounds how many source bytes are appended, and strncat then adds a terminator.
char* strncatNULL(char* dst, const char* src, unsigned n) {
  if (dst == nullptr) return nullptr;
  if (src == nullptr) return dst;
  return std::strncat(dst, src, n);
}

char* strchrNULL(char* s, char c) {
  return s != nullptr ? std::strchr(s, c) : nullptr;
}

// Results are only -1, 0 or 1, in the signed-byte order of CompareSignedBytes.
int strcmpNULL(const char* a, const char* b) {
  return CompareSignedBytes(ViewOf(a), ViewOf(b));
}

int strcmpFL(const char* a, const char* b) {
  return CompareSignedBytes(ViewOf(a), ViewOf(b));
}

// Only the first blank-separated word of b takes part: "AB" against "AB CD" gives 0.
int strcmpT1(const char* a, char* b) {
  std::string_view firstWord = ViewOf(b);
  firstWord = firstWord.substr(0, firstWord.find(' '));
  return CompareSignedBytes(ViewOf(a), firstWord);
}

// Uses the same star rule as the phonetic comparison, but on the raw text. "DUP*" against "DUPONT"
// compares "DUP" with "DUP" and gives 0. A star in a is used before one in b.
int strcmpPartiel(const char* a, const char* b) {
  std::string_view left = ViewOf(a);
  std::string_view right = ViewOf(b);
  auto cutAtStar = [](std::string_view& starred, std::string_view& other) {
    starred = starred.substr(0, starred.find('*'));
    if (starred.size() < other.size()) other = other.substr(0, starred.size());
  };
  if (left.find('*') != std::string_view::npos) {
    cutAtStar(left, right);
  } else if (right.find('*') != std::string_view::npos) {
    cutAtStar(right, left);
  }
  return CompareSignedBytes(left, right);
}

// Keys come from UpperANSIChaineAS with argument 2. When the keys tie, the raw bytes decide, so
// the result is 0 only for identical texts.
int strcmpIgnDiac(const char* a, const char* b) {
  const AnsiString keyA = UpperANSIChaineAS(AnsiString(ViewOf(a)), 2);
  const AnsiString keyB = UpperANSIChaineAS(AnsiString(ViewOf(b)), 2);
  const int folded = CompareSignedBytes(keyA, keyB);
  return folded != 0 ? folded : CompareSignedBytes(ViewOf(a), ViewOf(b));
}

// The code buffer must hold up to five bytes: four code characters and the terminator. An empty
// code is still written, but null is returned.
char* strSoundex(const char* name, char* code) {
  const AnsiString result = quarvel::PhoneticCode(ViewOf(name));
  if (code == nullptr) return nullptr;
  std::memcpy(code, result.c_str(), result.size() + 1);
  return result.empty() ? nullptr : code;
}

int strcmpSoundexPartiel(char* a, char* b) {
  return quarvel::ComparePhoneticallyWithStar(ViewOf(a), ViewOf(b));
}

bool strEgaleSoundexPartielChqElt(char* a, const char* words) {
  // Blank-separated: trimming the words changes nothing, and empty ones are skipped.
  std::vector<AnsiString> list;
  DecomposeChaine(words, list, ' ', false);
  // True as soon as one word matches a phonetically; a star on either side allows a prefix match.
  for (const AnsiString& word : list) {
    if (word.empty()) continue;
    if (quarvel::ComparePhoneticallyWithStar(ViewOf(a), word) == 0) return true;
  }
  return false;
}

// A pattern without stars must equal the text. Otherwise the pieces between stars are sought left
// to right, the first anchored at the start. Unless the pattern ends with a star, the search must
// end on the text's last byte: "A*C" on "ABC" finds C at 2, the position becomes 3, which equals
// the size, so the result is true.
bool StrCmpMasque(const char* mask, const char* text) {
  const std::string_view pattern = ViewOf(mask);
  const std::string_view subject = ViewOf(text);
  if (pattern == "*") return true;
  if (pattern.find('*') == std::string_view::npos) return pattern == subject;
  const std::vector<std::string_view> pieces = quarvel::SplitSeparatedList(pattern, '*');
  if (!subject.starts_with(pieces.front())) return false;
  std::size_t position = pieces.front().size();
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    // Empty pieces, from adjacent stars, match anywhere.
    if (pieces[k].empty()) continue;
    const std::size_t found = subject.find(pieces[k], position);
    if (found == std::string_view::npos) return false;
    position = found + pieces[k].size();
  }
  return position == subject.size() || pattern.back() == '*';
}

// Returns -1 for a null argument, 1 for a match and 0 otherwise, including a pattern that does not
// compile.
int ExpressionReguliere(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) return -1;
  // REG_NOSUB is set because only whether the text matches is wanted, so no submatch array is
  // passed.
  constexpr int kFlags = boost::REG_EXTENDED | boost::REG_NOSUB;
  static_assert(kFlags == 5);
  try {
    boost::regex_tA expression{};
    if (boost::regcompA(&expression, pattern, kFlags) != 0) return 0;
    const int executed = boost::regexecA(&expression, text, 0, nullptr, 0);
    boost::regfreeA(&expression);
    return executed == 0 ? 1 : 0;
  } catch (...) {
    return 0;  // out of memory inside the engine: no match
  }
}

int FindInStringList(TStrings* list, const AnsiString& word) {
  if (list == nullptr || word.empty()) return 0;
  const UnicodeString wanted = quarvel::AnsiToUnicode(word);
  for (int line = 0; line < list->Count(); ++line) {
    const UnicodeString lineText = list->Strings(line);
    const std::u16string_view text = lineText;
    int number = 1;
    std::size_t start = 0;
    while (true) {
      const std::size_t blank = text.find(u' ', start);
      // With no blank left, blank - start wraps around and substr takes the rest of the line. Two
      // blanks in a row give an empty word, which never matches the non-empty word.
      const std::u16string_view current = text.substr(start, blank - start);
      if (current == wanted) return line * 1000 + number;
      if (blank == std::u16string_view::npos) break;
      start = blank + 1;
      ++number;
    }
  }
  return 0;
}
