#include "library/text/CharacterTables.h"

#include <array>

namespace quarvel {

// clang-format off
// The tables keep one pair per literal so that each can be checked byte by byte.
// à á â ã ä å ç è é ê ë ì í î ï ñ ò ó ô õ ö ù ú û ü ý ÿ æ œ ß ø ¹ ³ ¿ µ and their capitals.
const char kUpperKeepAccentsPairs[] =
    "\xE0\xC0" "\xE1\xC1" "\xE2\xC2" "\xE3\xC3" "\xE4\xC4" "\xE5\xC5"
    "\xE7\xC7" "\xE8\xC8" "\xE9\xC9" "\xEA\xCA" "\xEB\xCB" "\xEC\xCC"
    "\xED\xCD" "\xEE\xCE" "\xEF\xCF" "\xF1\xD1" "\xF2\xD2" "\xF3\xD3"
    "\xF4\xD4" "\xF5\xD5" "\xF6\xD6" "\xF9\xD9" "\xFA\xDA" "\xFB\xDB"
    "\xFC\xDC" "\xFD\xDD" "\xFF\x9F" "\xE6\xC6" "\x9C\x8C" "\xDF\xDF"
    "\xF8\xD8" "\xB9\xB9" "\xB3\xB3" "\xBF\xBF" "\xB5\xB5";

// Every accented letter, small or capital, to its plain capital; ligatures and ø upper-cased.
const char kUpperDropAccentsPairs[] =
    "\xE0" "A" "\xE1" "A" "\xE2" "A" "\xE3" "A" "\xE4" "A" "\xE5" "A"
    "\xC0" "A" "\xC1" "A" "\xC2" "A" "\xC3" "A" "\xC4" "A" "\xC5" "A"
    "\xE7" "C" "\xC7" "C"
    "\xE8" "E" "\xE9" "E" "\xEA" "E" "\xEB" "E" "\xC8" "E" "\xC9" "E" "\xCA" "E" "\xCB" "E"
    "\xECI" "\xEDI" "\xEEI" "\xEFI" "\xCCI" "\xCDI" "\xCEI" "\xCFI"
    "\xF1N" "\xD1N"
    "\xF2O" "\xF3O" "\xF4O" "\xF5O" "\xF6O" "\xD2O" "\xD3O" "\xD4O" "\xD5O" "\xD6O"
    "\xF9U" "\xFAU" "\xFBU" "\xFCU" "\xD9U" "\xDAU" "\xDBU" "\xDCU"
    "\xFDY" "\xFFY" "\xDDY" "\x9FY"
    "\xE6\xC6" "\x9C\x8C" "\xDF\xDF" "\xF8\xD8" "\xB9\xB9" "\xB3\xB3" "\xBF\xBF" "\xB5\xB5";

namespace {

// ANSEL diacritic tables, base letter -> accented letter.
const char kGravePairs[] =
    "a\xE0" "e\xE8" "i\xEC" "o\xF2" "u\xF9" "A\xC0" "E\xC8" "I\xCC" "O\xD2" "U\xD9";
const char kAcutePairs[] =
    "a\xE1" "e\xE9" "i\xED" "o\xF3" "u\xFA" "y\xFD" "A\xC1" "E\xC9" "I\xCD" "O\xD3" "U\xDA"
    "Y\xDD";
const char kCircumflexPairs[] =
    "a\xE2" "e\xEA" "i\xEE" "o\xF4" "u\xFB" "A\xC2" "E\xCA" "I\xCE" "O\xD4" "U\xDB";
const char kTildePairs[] = "a\xE3" "o\xF5" "n\xF1" "A\xC3" "O\xD5" "N\xD1";
const char kDiaeresisPairs[] =
    "a\xE4" "e\xEB" "i\xEF" "o\xF6" "u\xFC" "y\xFF" "A\xC4" "E\xCB" "I\xCF" "O\xD6" "U\xDC"
    "Y\x9F";
const char kRingPairs[] = "a\xE5" "A\xC5";
const char kCedillaPairs[] = "c\xE7" "C\xC7";
const char kStrokeCapitalPairs[] = "O\xD8";
const char kStrokeSmallPairs[] = "o\xF8";

}  // namespace

const AnselDiacritic kAnselDiacritics[9] = {
    {'\xA2', kStrokeCapitalPairs}, {'\xB2', kStrokeSmallPairs}, {'\xE1', kGravePairs},
    {'\xE2', kAcutePairs},         {'\xE3', kCircumflexPairs},  {'\xE4', kTildePairs},
    {'\xE8', kDiaeresisPairs},     {'\xEA', kRingPairs},        {'\xF0', kCedillaPairs},
};

// º Æ Œ æ œ £ ß
const AnselLetter kAnselLetters[7] = {
    {'\xA1', '\xBA'}, {'\xA5', '\xC6'}, {'\xA6', '\x8C'}, {'\xB5', '\xE6'},
    {'\xB6', '\x9C'}, {'\xB9', '\xA3'}, {'\xCF', '\xDF'},
};

const char kOemSide[kOemTableLength + 1] =
    "\xB0\xB1\x9D\x9B\xE7\xBE\xB7\xB5\xB6\xC7\x8E\x8F"
    "\x92\x80\xD4\x90\xD2\xD3\xDE\xD6\xD7\xD8\xD1\xA5"
    "\xE3\xE0\xE2\xE5\x99\xEB\xE9\xEA\x9A\xED\xE7\xE1"
    "\x85\xA0\x83\xC6\x84\x86\x91\x87\x8A\x82\x88\x89"
    "\x8D\xA1\x8C\x8B\xD0\xA4\x95\xA2\x93\xE4\x94\x97"
    "\xA3\x96\x81\xEC\xE8\x98\xE6\xF8\x9C";
const char kAnsiSide[kOemTableLength + 1] =
    "\x8C\x9C\xD8\xF8\x9F\xA5\xC0\xC1\xC2\xC3\xC4\xC5"
    "\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1"
    "\xD2\xD3\xD4\xD5\xD6\xD9\xDA\xDB\xDC\xDD\xDE\xDF"
    "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB"
    "\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF9"
    "\xFA\xFB\xFC\xFD\xFE\xFF\xB5\xB0\xA3";

// . , ? ; : / ! * & ~ # ' { ( [ - | ` \ _ ^ ] ) } ° " % @ + = $ £ ¨ µ § < >
const char kFieldSeparators[] = ".,?;:/!*&~#'{([-|`\\_^])}\xB0\"%@+=$\xA3\xA8\xB5\xA7<>";
// , ? ; : ! * & # ' { ( [ | ` \ ^ ] ) } ° " % + = $ £ ¨ µ §
const char kMailPunctuation[] = ",?;:!*&#'{([|`\\^])}\xB0\"%+=$\xA3\xA8\xB5\xA7";
// clang-format on

static_assert(sizeof(kUpperKeepAccentsPairs) == 35 * 2 + 1);
static_assert(sizeof(kUpperDropAccentsPairs) == 62 * 2 + 1);
static_assert(sizeof(kFieldSeparators) == 37 + 1);
static_assert(sizeof(kMailPunctuation) == 29 + 1);

namespace {

struct CaseMaps {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
};

constexpr CaseMaps MakeCaseMaps() {
  CaseMaps maps;
  for (int b = 0; b < 256; ++b) {
    maps.upper[b] = static_cast<unsigned char>(b);
    maps.lower[b] = static_cast<unsigned char>(b);
  }
  auto pair = [&maps](int small, int capital) {
    maps.upper[small] = static_cast<unsigned char>(capital);
    maps.lower[capital] = static_cast<unsigned char>(small);
  };
  for (int b = 'a'; b <= 'z'; ++b)
    pair(b, b - 0x20);
  for (int b = 0xE0; b <= 0xFE; ++b) {
    if (b != 0xF7) pair(b, b - 0x20);  // ÷ and × are not letters
  }
  pair(0x9A, 0x8A);  // š Š
  pair(0x9C, 0x8C);  // œ Œ
  pair(0x9E, 0x8E);  // ž Ž
  pair(0xFF, 0x9F);  // ÿ Ÿ
  return maps;
}

constexpr CaseMaps kCaseMaps = MakeCaseMaps();

}  // namespace

char RuntimeUpper(char c) {
  return static_cast<char>(kCaseMaps.upper[static_cast<unsigned char>(c)]);
}

char RuntimeLower(char c) {
  return static_cast<char>(kCaseMaps.lower[static_cast<unsigned char>(c)]);
}

char LookUpPair(std::string_view pairs, char c) {
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    if (pairs[i] == c) return pairs[i + 1];
  }
  return c;
}

char LookUpPairReverse(std::string_view pairs, char c) {
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    if (pairs[i + 1] == c) return pairs[i];
  }
  return c;
}

}  // namespace quarvel
