// Hard-wired Windows-1252 character tables of the case, accent and character-set functions,
// and the runtime's byte case mapping. Internal to the text unit.
//
// A pair table is a NUL-terminated byte string of even length read two bytes at a time: the
// first byte of a pair is the character to find, the second its replacement; the first pair
// that matches wins. Nothing here depends on the host's locale.
#pragma once

#include <string_view>

namespace quarvel {

// Upper case keeping accents (35 pairs) and upper case removing them (62 pairs).
extern const char kUpperKeepAccentsPairs[];
extern const char kUpperDropAccentsPairs[];

// One ANSEL combining diacritic and its pair table (base letter -> accented letter).
struct AnselDiacritic {
  char ansel;         // the ANSEL byte that stands before the base letter
  const char* pairs;  // pair table, base letter first
};

// In the order the Windows-1252 to ANSEL conversion tests them: stroke capital, stroke small,
// grave, acute, circumflex, tilde, diaeresis, ring, cedilla.
extern const AnselDiacritic kAnselDiacritics[9];

// ANSEL single-byte letters and their Windows-1252 letters, in the order º Æ Œ æ œ £ ß.
struct AnselLetter {
  char ansel;
  char ansi;
};
extern const AnselLetter kAnselLetters[7];

// The OEM (DOS) and ANSI conversion strings: the byte at position k of one corresponds to the
// byte at position k of the other. OEM 0xE7 stands twice; the first occurrence wins.
inline constexpr int kOemTableLength = 69;
extern const char kOemSide[kOemTableLength + 1];
extern const char kAnsiSide[kOemTableLength + 1];

// The 37 field separators of names, addresses and countries, and the 29 mail punctuation
// characters.
extern const char kFieldSeparators[];
extern const char kMailPunctuation[];

// The runtime library's byte case mapping on Windows-1252: ASCII letters, the accented letters
// 0xE0-0xFE (0xF7 excluded) and the pairs š/Š, œ/Œ, ž/Ž, ÿ/Ÿ. ß, µ and ª/º have no other case.
char RuntimeUpper(char c);
char RuntimeLower(char c);

// The replacement of `c` in a pair table (held in a view, so that a table may come from an
// AnsiString); `c` itself when the table has no pair for it. A last odd byte is ignored.
char LookUpPair(std::string_view pairs, char c);

// The pair whose second byte is `c`: its first byte; `c` itself when there is none.
char LookUpPairReverse(std::string_view pairs, char c);

}  // namespace quarvel
