// General string operations: French ordinal wordings, from the string resources of the unit.
#include <string>

#include "library/text/Bo_chn1.h"
#include "library/text/TextResources.h"

namespace {

constexpr int kSuffixFirstFeminine = 1990;
constexpr int kSuffixFirstMasculine = 1991;
constexpr int kSuffixOther = 1992;
constexpr int kOrdinalWordZero = 1999;  // words for 0 to 30 follow in order
constexpr int kLastOrdinalWord = 30;

// Upper case of a Windows-1252 lower-case letter; other bytes unchanged.
char UpperCase(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 0x20);
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 0x20);
  switch (u) {
    case 0x9A:
      return '\x8A';
    case 0x9C:
      return '\x8C';
    case 0x9E:
      return '\x8E';
    case 0xFF:
      return '\x9F';
    default:
      return c;
  }
}

}  // namespace

AnsiString RangNum(int n, bool feminine) {
  // Only the first takes its own suffix in French: 21 is "21e", never "21er".
  const int suffix =
      n == 1 ? (feminine ? kSuffixFirstFeminine : kSuffixFirstMasculine) : kSuffixOther;
  return std::to_string(n) + quarvel::TextResource(suffix);
}

AnsiString RangChn(int n, bool capital, bool feminine) {
  AnsiString wording;
  if (n >= 0 && n <= kLastOrdinalWord) {
    wording = quarvel::TextResource(kOrdinalWordZero + n);
    // The first has both genders in one resource: "premier première".
    if (n == 1) wording = EltNo(feminine ? 2 : 1, wording, ' ');
  } else {
    wording = RangNum(n, feminine);
  }
  if (capital && !wording.empty()) wording[0] = UpperCase(wording[0]);
  return wording;
}

AnsiString ChargeChnRang(int n, int style) {
  switch (style) {
    case 0:
      return RangNum(n, true);
    case 1:
      return std::to_string(n);
    case 2:
      return RangChn(n, false, true);
    default:
      return {};
  }
}
