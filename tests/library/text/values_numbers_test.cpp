// Text forms of numbers: floats, checked integers, versions, grouped digits, Roman numerals.
#include <gtest/gtest.h>

#include <climits>

#include "library/text/Bo_chn1.h"

namespace {

// Pairs an input text with the exact long double the parse must give; every expected value here is
// a binary fraction, so EXPECT_EQ can compare without a tolerance.
struct FloatCase {
  const char* text;
  long double expected;
};

TEST(ValueFormsStringToFloat, AcceptsPointOrCommaAsMark) {
  // Either '.' or ',' may be the mark and spaces around the number are allowed. An empty text
  // reads as zero, and an exponent far below the range gives zero rather than an error.
  const FloatCase cases[] = {
      {"", 0.0L},
      {"1.5", 1.5L},
      {"1,5", 1.5L},
      {"-0,25", -0.25L},
      {"+2", 2.0L},
      {"3.", 3.0L},
      {",5", 0.5L},
      {" 7.5 ", 7.5L},
      {"1e3", 1000.0L},
      {"2,5E-1", 0.25L},
      {"1e-99999", 0.0L},
      {"0", 0.0L},
      // Below the range reads as zero, however the digits and the exponent share the scale.
      {"100000e-4960", 0.0L},
      {"-1e-99999999999999999999", 0.0L},
  };
  for (const FloatCase& c : cases) {
    // The text is quoted in the failure message so that empty and space-padded inputs stay
    // visible.
    EXPECT_EQ(StringToFloat(AnsiString(c.text)), c.expected) << '"' << c.text << '"';
  }
  // The UnicodeString overload follows the same rule, the empty text included.
  EXPECT_EQ(StringToFloat(UnicodeString(u"1,5")), 1.5L);
  EXPECT_EQ(StringToFloat(UnicodeString()), 0.0L);
}

TEST(ValueFormsStringToFloat, RejectsWhatIsNotANumber) {
  // Only the last mark is the decimal mark: "1.234,5" leaves a second "." in the text.
  const char* bad[] = {"abc", "1.234,5", ".", "-", "1e", "1e+", "inf", "nan", "1 2", "0x10",
                       "1e99999", "   ", "1.5x",
                       // Above the range, though the exponent alone looks small or huge.
                       "0.000001e4940", "1e99999999999999999999"};
  for (const char* text : bad) {
    EXPECT_THROW(StringToFloat(AnsiString(text)), EConvertError) << '"' << text << '"';
  }
  // A euro sign between digits is no decimal mark, and U+4E00 is no digit, so both throw.
  EXPECT_THROW(StringToFloat(UnicodeString(u"1\u20AC5")), EConvertError);
  EXPECT_THROW(StringToFloat(UnicodeString(u"\u4E00")), EConvertError);
}

TEST(ValueFormsIsNumeric, DigitsWithOptionalLeadingSign) {
  EXPECT_TRUE(IsNumeric("0"));
  EXPECT_TRUE(IsNumeric("123"));
  EXPECT_TRUE(IsNumeric("-123"));
  EXPECT_TRUE(IsNumeric("+7"));
  EXPECT_TRUE(IsNumeric("+"));  // a lone sign passes; StrToValue handles it
  EXPECT_FALSE(IsNumeric(""));
  EXPECT_FALSE(IsNumeric("   "));
  EXPECT_FALSE(IsNumeric(" 12"));
  EXPECT_FALSE(IsNumeric("12 "));
  EXPECT_FALSE(IsNumeric("1 2"));
  EXPECT_FALSE(IsNumeric("1-2"));
  EXPECT_FALSE(IsNumeric("--1"));
  EXPECT_FALSE(IsNumeric("1.5"));
  EXPECT_FALSE(IsNumeric("\xB2"));  // superscript two is not a digit
}

// StrToValue gives the default for any text that is not an optional sign followed by digits, yet a
// text of digits beyond int throws: 2147483648 is INT_MAX + 1.
TEST(ValueFormsStrToValue, DefaultForAnythingButAnInteger) {
  EXPECT_EQ(StrToValue("42", -1), 42);
  EXPECT_EQ(StrToValue("-42", -1), -42);
  EXPECT_EQ(StrToValue("+42", -1), 42);
  EXPECT_EQ(StrToValue("-2147483648", -1), INT_MIN);
  EXPECT_EQ(StrToValue("2147483647", -1), INT_MAX);
  EXPECT_EQ(StrToValue("", 9), 9);
  EXPECT_EQ(StrToValue(" 4", 9), 9);
  EXPECT_EQ(StrToValue("4x", 9), 9);
  EXPECT_EQ(StrToValue("+", 9), 9);
  EXPECT_EQ(StrToValue("-", 9), 9);
  EXPECT_THROW(StrToValue("2147483648", 9), EConvertError);
}

TEST(ValueFormsCompareVersion, PartsCompareAsIntegers) {
  EXPECT_EQ(CompareVersion("1.2.3.4", "1.2.10.0"), -1);
  EXPECT_EQ(CompareVersion("1.2.10.0", "1.2.3.4"), 1);
  EXPECT_EQ(CompareVersion("7.5.0.12", "7.5.0.12"), 0);
  EXPECT_EQ(CompareVersion("2.0.0.0", "10.0.0.0"), -1);
  EXPECT_EQ(CompareVersion("1.0.0.01", "1.0.0.1"), 0);
  EXPECT_EQ(CompareVersion("1.0.0.2", "1.0.0.1"), 1);
}

// Any text that does not split into exactly four parts gives -2 on either side, a trailing dot
// included; four parts with one that is not an integer throw instead.
TEST(ValueFormsCompareVersion, MalformedVersions) {
  const char* notFourParts[] = {"1.2.3", "1.2.3.4.5", "", "1234", "1.2.3.4."};
  for (const char* text : notFourParts) {
    EXPECT_EQ(CompareVersion(text, "1.2.3.4"), -2) << text;
    EXPECT_EQ(CompareVersion("1.2.3.4", text), -2) << text;
  }
  EXPECT_THROW(CompareVersion("1.a.3.4", "1.2.3.4"), EConvertError);
  EXPECT_THROW(CompareVersion("1..3.4", "1.2.3.4"), EConvertError);
}

struct GroupCase {
  int value;
  char sep;
  const char* expected;
};

// Grouping counts digits only, so the sign never starts a group: -1234 becomes -1.234 and -123
// stays as it is. INT_MIN, whose magnitude exceeds INT_MAX, must still come out whole.
TEST(ValueFormsSeparateurMillier, GroupsOfThreeFromTheRight) {
  const GroupCase cases[] = {
      {1234567, '.', "1.234.567"},
      {999, '.', "999"},
      {1000, ' ', "1 000"},
      {0, '.', "0"},
      {100000, ',', "100,000"},
      {-123, '.', "-123"},
      {-1234, '.', "-1.234"},
      {-123456, '.', "-123.456"},
      {INT_MAX, '.', "2.147.483.647"},
      {INT_MIN, '.', "-2.147.483.648"},
  };
  for (const GroupCase& c : cases) {
    EXPECT_EQ(SeparateurMillier(c.value, c.sep), c.expected) << c.value;
  }
}

// Leading zeros are ignored and zero gives an empty text; 388 is CCC + LXXX + VIII.
TEST(ValueFormsNombreRomain, OneToThreeDigits) {
  const std::pair<const char*, const char*> cases[] = {
      {"14", "XIV"},          {"1", "I"},        {"9", "IX"},   {"40", "XL"}, {"99", "XCIX"},
      {"400", "CD"},          {"999", "CMXCIX"}, {"0", ""},     {"000", ""},  {"007", "VII"},
      {"388", "CCCLXXXVIII"}, {"50", "L"},       {"505", "DV"},
  };
  for (const auto& [digits, roman] : cases)
    EXPECT_EQ(NombreRomain(digits), roman) << digits;
}

TEST(ValueFormsNombreRomain, AnythingElseIsEmpty) {
  // Four digits, any sign, space, letter or point, and ':', which comes right after '9' in ASCII,
  // all give an empty text.
  const char* cases[] = {"", "1000", "12a", "a", " 1", "-1", "1.5", ":"};
  for (const char* text : cases)
    EXPECT_EQ(NombreRomain(text), "") << '"' << text << '"';
}

}  // namespace
