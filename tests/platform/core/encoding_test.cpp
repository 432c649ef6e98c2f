/*
 * Checks the conversions among Windows-1252 bytes, UTF-16 and UTF-8 against each other. The checks
 * cover exact round trips for every byte, one '?' for each character the code page lacks, and
 * U+FFFD for malformed input. They also check a UTF-8 validity test that must agree with the
 * decoder, and a fallback that reads outside texts as UTF-8 when they are valid and as
 * Windows-1252 otherwise.
 */
#include <gtest/gtest.h>

#include "platform/core/Types.h"

namespace {

using quarvel::AnsiToUnicode;
using quarvel::AnsiToUtf8;
using quarvel::UnicodeToAnsi;
using quarvel::UnicodeToUtf8;
using quarvel::Utf8ToAnsi;
using quarvel::Utf8ToUnicode;

// Holds one text in Windows-1252 bytes, UTF-16 and UTF-8; the loop below checks all six
// conversions between these forms.
struct CodePageCase {
  std::string ansi;
  std::u16string unicode;
  std::string utf8;
};

TEST(Encoding, Windows1252RoundTripsThroughUtf16AndUtf8) {
  // The bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned in Windows-1252 and map to the C1
  // controls of the same value, so they round trip; an embedded NUL is kept as well.
  const CodePageCase cases[] = {
      {"abc", u"abc", "abc"},
      {"\xE9t\xE9", u"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
      {"\x80", u"\u20AC", "\xE2\x82\xAC"},
      {"\x8C\x9C\x9F", u"\u0152\u0153\u0178", "\xC5\x92\xC5\x93\xC5\xB8"},
      {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D",
       "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"\xFF", u"\u00FF", "\xC3\xBF"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnsiToUnicode(c.ansi), c.unicode);
    EXPECT_EQ(UnicodeToAnsi(c.unicode), c.ansi);
    EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8);
    EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi);
    EXPECT_EQ(UnicodeToUtf8(c.unicode), c.utf8);
    EXPECT_EQ(Utf8ToUnicode(c.utf8), c.unicode);
  }
}

// All 256 byte values go in one string, so any byte lost or changed on the way breaks the
// equality.
TEST(Encoding, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    all.push_back(static_cast<char>(b));
  EXPECT_EQ(UnicodeToAnsi(AnsiToUnicode(all)), all);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(Encoding, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(UnicodeToAnsi(u"\u65E5\u672C.txt"), "??.txt");
  EXPECT_EQ(UnicodeToAnsi(u"x\U0001F600y"), "x?y");  // one character, one '?'
  EXPECT_EQ(Utf8ToAnsi("\xE2\x80\x94"), "\x97");     // em dash is in the code page
}

// Each malformed byte becomes its own U+FFFD: the overlong pair gives two and the encoded
// surrogate three, and a lone surrogate in UTF-16 gives the UTF-8 form of U+FFFD.
TEST(Encoding, MalformedInputBecomesReplacementCharacters) {
  EXPECT_EQ(Utf8ToUnicode("a\xFF"
                          "b"),
            u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUnicode("\xC3"), u"\uFFFD");                      // cut short
  EXPECT_EQ(Utf8ToUnicode("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(Utf8ToUnicode("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
  EXPECT_EQ(UnicodeToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToUnicode("\xF0\x9F\x98\x80"), u"\U0001F600");
}

struct Utf8Case {
  std::string_view bytes;
  bool valid;
};

TEST(Utf8Validity, AgreesWithTheDecoder) {
  const Utf8Case cases[] = {
      {"", true},
      {"plain", true},
      {"Caf\xC3\xA9", true},
      {"\xE2\x82\xAC", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xEF\xBF\xBD", true},  // an encoded U+FFFD is valid text
      {"Caf\xE9", false},
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong two bytes
      {"\xE0\x80\xAF", false},      // overlong three bytes
      {"\xED\xA0\x80", false},      // encoded surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},
      {"\x80", false},  // stray continuation byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quarvel::IsValidUtf8(c.bytes), c.valid) << c.bytes;
    const bool decodedCleanly =
        quarvel::Utf8ToUnicode(c.bytes).find(u'\uFFFD') == UnicodeString::npos;
    // An encoded U+FFFD is valid, yet it decodes to U+FFFD itself, so the decoder check cannot
    // tell it from a replacement.
    if (c.bytes != "\xEF\xBF\xBD") {
      EXPECT_EQ(decodedCleanly, c.valid) << c.bytes;
    }
  }
}

TEST(Utf8Validity, OutsideTextsFallBackToWindows1252) {
  EXPECT_EQ(quarvel::Utf8OrWindows1252ToUnicode("Caf\xC3\xA9"), u"Caf\u00E9");
  EXPECT_EQ(quarvel::Utf8OrWindows1252ToUnicode("Caf\xE9 \x80"), u"Caf\u00E9 \u20AC");
  // One bad byte makes the whole text Windows-1252, the valid sequences included.
  EXPECT_EQ(quarvel::Utf8OrWindows1252ToUnicode("\xC3\xA9\xE9"), u"\u00C3\u00A9\u00E9");
  // An encoded U+FFFD is valid UTF-8, so it is decoded rather than read as three Windows-1252
  // bytes.
  EXPECT_EQ(quarvel::Utf8OrWindows1252ToUnicode("\xEF\xBF\xBD"), u"\uFFFD");
}

}  // namespace
