// Comparison, phonetic codes and pattern matching: documented examples, signed ordering of
// the bytes 0x80 to 0xFF, null pointers, empty texts and invalid regular expressions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/text/Bo_chn1.h"

namespace {

// Converts a UTF-8 literal to Windows-1252 bytes, so é is one byte.
AnsiString W(const char* utf8) {
  return quarvel::Utf8ToAnsi(utf8);
}

// strlenNULL counts a null text as 0. The copy and concatenation wrappers return the destination
// untouched when the source is null, and null when the destination is null. stpcpyNULL returns a
// pointer to the terminator it wrote.
TEST(CompareNullWrappers, NeverDereferenceNull) {
  EXPECT_EQ(strlenNULL(nullptr), 0u);
  EXPECT_EQ(strlenNULL("abc"), 3u);

  char buffer[16] = "keep";
  EXPECT_EQ(strcpyNULL(nullptr, "x"), nullptr);
  EXPECT_EQ(strcpyNULL(buffer, nullptr), buffer);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_STREQ(strcpyNULL(buffer, "new"), "new");

  EXPECT_EQ(stpcpyNULL(buffer, nullptr), buffer);
  EXPECT_EQ(stpcpyNULL(nullptr, "x"), nullptr);
  char* end = stpcpyNULL(buffer, "abc");
  EXPECT_EQ(end, buffer + 3);
  EXPECT_EQ(*end, '\0');

  EXPECT_EQ(strcatNULL(buffer, nullptr), buffer);
  // The buffer holds "abc" from stpcpyNULL. strncatNULL appends at most 2 bytes, giving "abcdefg".
  EXPECT_STREQ(strcatNULL(buffer, "de"), "abcde");
  EXPECT_EQ(strcatNULL(nullptr, "x"), nullptr);
  EXPECT_EQ(strncatNULL(buffer, nullptr, 3), buffer);
  EXPECT_STREQ(strncatNULL(buffer, "fghij", 2), "abcdefg");
  EXPECT_EQ(strncatNULL(nullptr, "x", 1), nullptr);

  // In "abcdefg", 'c' is at index 2; a byte that is absent gives null.
  EXPECT_EQ(strchrNULL(nullptr, 'a'), nullptr);
  EXPECT_EQ(strchrNULL(buffer, 'c'), buffer + 2);
  EXPECT_EQ(strchrNULL(buffer, 'z'), nullptr);
}

// Null counts as the empty text, and results are exactly -1, 0 or 1 rather than byte differences:
// "abc" against "abd" gives -1.
TEST(CompareOrdering, NullAndEmptyAreEqual) {
  EXPECT_EQ(strcmpNULL(nullptr, ""), 0);
  EXPECT_EQ(strcmpNULL("", nullptr), 0);
  EXPECT_EQ(strcmpNULL(nullptr, nullptr), 0);
  EXPECT_EQ(strcmpNULL(nullptr, "a"), -1);
  EXPECT_EQ(strcmpNULL("a", nullptr), 1);
  EXPECT_EQ(strcmpNULL("abc", "abd"), -1);
  EXPECT_EQ(strcmpNULL("abc", "abc"), 0);
  EXPECT_EQ(strcmpFL(nullptr, ""), 0);
}

// strcmpFL compares bytes as signed char, so 0x80 to 0xFF are negative and sort before every ASCII
// character. Among themselves they rise with the byte: 0x80 is -128 and 0xFF is -1.
TEST(CompareOrdering, HighBytesSortBeforeAscii) {
  EXPECT_EQ(strcmpFL(W("é").c_str(), "z"), -1);
  for (int b = 0x80; b <= 0xFF; ++b) {
    const AnsiString high(1, static_cast<char>(b));
    EXPECT_EQ(strcmpFL(high.c_str(), "A"), -1) << std::hex << b;
    EXPECT_EQ(strcmpFL("A", high.c_str()), 1) << std::hex << b;
    EXPECT_EQ(strcmpFL(high.c_str(), high.c_str()), 0) << std::hex << b;
    if (b < 0xFF) {
      const AnsiString next(1, static_cast<char>(b + 1));
      EXPECT_EQ(strcmpFL(high.c_str(), next.c_str()), -1) << std::hex << b;
    }
  }
  EXPECT_EQ(strcmpFL("\xFF", "\x80"), 1);
}

// A proper prefix sorts first, and swapping the arguments flips the sign.
TEST(CompareOrdering, PrefixesSortFirstSoTheOrderIsAntisymmetric) {
  EXPECT_EQ(strcmpFL("DUP", "DUPONT"), -1);
  EXPECT_EQ(strcmpFL("DUPONT", "DUP"), 1);
  EXPECT_EQ(strcmpFL("", "a"), -1);
  // The end of a text counts as a byte 0, above every accented letter.
  EXPECT_EQ(strcmpFL("", W("é").c_str()), 1);
  EXPECT_EQ(strcmpFL("a", W("aé").c_str()), 1);
}

// Only the first word of the second text, up to a blank, is compared. The check after the first
// call confirms that this text is left intact. "DUPONT JEAN" is longer than "DUPONT", so it
// compares greater. A null text or a leading blank gives an empty first word.
TEST(CompareOrdering, FirstWordAndPartialComparisons) {
  char name[] = "DUPONT JEAN";
  EXPECT_EQ(strcmpT1("DUPONT", name), 0);
  EXPECT_STREQ(name, "DUPONT JEAN");
  EXPECT_EQ(strcmpT1("DUPOND", name), -1);
  EXPECT_EQ(strcmpT1("DUPONT JEAN", name), 1);
  EXPECT_EQ(strcmpT1("", nullptr), 0);
  char leadingBlank[] = " X";
  EXPECT_EQ(strcmpT1("", leadingBlank), 0);

  // A "*" in either argument limits the comparison to the part before it, in either order. "DUR"
  // against "DUP" gives 1 because 'R' is after 'P', and "DUPONTEL" is longer than "DUPONT". A
  // 150-byte prefix still compares equal.
  EXPECT_EQ(strcmpPartiel("DUP*", "DUPONT"), 0);
  EXPECT_EQ(strcmpPartiel("DUPONT", "DUP*"), 0);
  EXPECT_EQ(strcmpPartiel("DUP*XYZ", "DUPONT"), 0);  // text after the "*" is ignored
  EXPECT_EQ(strcmpPartiel("DUR*", "DUPONT"), 1);
  EXPECT_EQ(strcmpPartiel("*", "ANYTHING"), 0);
  EXPECT_EQ(strcmpPartiel("DUPONTEL*", "DUPONT"), 1);
  EXPECT_EQ(strcmpPartiel("DUP", "DUPONT"), -1);  // no "*": a plain comparison
  EXPECT_EQ(strcmpPartiel(nullptr, ""), 0);
  const AnsiString longText(150, 'A');
  EXPECT_EQ(strcmpPartiel((longText + "*").c_str(), (longText + "BC").c_str()), 0);
}

TEST(CompareOrdering, IgnoringDiacriticsWithExactTieBreak) {
  // Accents and case are ignored first: "élève" against "ELEVF" gives -1 because E comes before F.
  EXPECT_EQ(strcmpIgnDiac(W("élève").c_str(), "ELEVF"), -1);
  EXPECT_EQ(strcmpIgnDiac("abc", "ABD"), -1);
  EXPECT_EQ(strcmpIgnDiac(W("élève").c_str(), W("élève").c_str()), 0);
  // Equal without accents: the exact bytes decide (é is negative, E positive).
  EXPECT_EQ(strcmpIgnDiac(W("élève").c_str(), "ELEVE"), -1);
  EXPECT_EQ(strcmpIgnDiac("ELEVE", W("élève").c_str()), 1);
  EXPECT_EQ(strcmpIgnDiac(nullptr, ""), 0);
}

// A name and its expected phonetic code.
struct SoundexCase {
  const char* name;
  const char* code;  // null when the code is empty
};

class SoundexTest : public ::testing::TestWithParam<SoundexCase> {};

// The code buffer starts as "junk", so an empty result has to be written. With no code, the
// function returns null and still leaves the buffer empty.
TEST_P(SoundexTest, CodeOfName) {
  const SoundexCase& c = GetParam();
  char code[8] = "junk";
  char* result = strSoundex(c.name, code);
  if (c.code == nullptr) {
    EXPECT_EQ(result, nullptr);
    EXPECT_STREQ(code, "");
  } else {
    EXPECT_EQ(result, code);
    EXPECT_STREQ(code, c.code);
  }
}

// The codes are not padded: ROBB gives R1 and A gives A. ROBERT and RUPERT share R163. A trailing
// "*" is kept in the code. H alone, an empty name and null have no code, while HH gives H.
INSTANTIATE_TEST_SUITE_P(Names, SoundexTest,
                         ::testing::Values(SoundexCase{"HUGO", "U2"}, SoundexCase{"ROBERT", "R163"},
                                           SoundexCase{"RUPERT", "R163"}, SoundexCase{"H", nullptr},
                                           SoundexCase{"", nullptr}, SoundexCase{nullptr, nullptr},
                                           SoundexCase{"ACKER",
                                                       "A226"},  // different letters, same digit
                                           SoundexCase{"LLOYD", "L3"},  // repeated letters collapse
                                           SoundexCase{"ROBB", "R1"}, SoundexCase{"ROB*", "R1*"},
                                           SoundexCase{"MARTINEZ", "M635"},  // at most three digits
                                           SoundexCase{"A", "A"}, SoundexCase{"HH", "H"},
                                           SoundexCase{"DUPONT", "D153"}));

TEST(ComparePhonetic, NullCodeBufferIsNotWritten) {
  // A null code buffer makes the function return null.
  EXPECT_EQ(strSoundex("ROBERT", nullptr), nullptr);
}

// The names are compared by phonetic code: ROBERT and RUPERT are equal. "ROB*" matches by the
// prefix R1 in either order, "*" matches any name, two nulls are equal, and null sorts before a
// name.
TEST(ComparePhonetic, PartialComparisonWithStar) {
  char robert[] = "ROBERT";
  char rupert[] = "RUPERT";
  char rob[] = "ROB*";
  char martin[] = "MARTIN";
  char star[] = "*";
  EXPECT_EQ(strcmpSoundexPartiel(robert, rupert), 0);
  EXPECT_EQ(strcmpSoundexPartiel(rob, robert), 0);
  EXPECT_EQ(strcmpSoundexPartiel(robert, rob), 0);
  EXPECT_NE(strcmpSoundexPartiel(rob, martin), 0);
  EXPECT_NE(strcmpSoundexPartiel(robert, martin), 0);
  EXPECT_EQ(strcmpSoundexPartiel(star, martin), 0);
  EXPECT_EQ(strcmpSoundexPartiel(nullptr, nullptr), 0);
  EXPECT_EQ(strcmpSoundexPartiel(nullptr, martin), -1);
}

// The result is true when the name's code matches any blank-separated word of the list; runs of
// blanks are allowed. The list is left intact. An empty or null list gives false.
TEST(ComparePhonetic, AnyWordOfAList) {
  char robert[] = "ROBERT";
  const char words[] = "MARTIN RUPERT";
  EXPECT_TRUE(strEgaleSoundexPartielChqElt(robert, words));
  EXPECT_STREQ(words, "MARTIN RUPERT");
  EXPECT_FALSE(strEgaleSoundexPartielChqElt(robert, "MARTIN DURAND"));
  char rob[] = "ROB*";
  EXPECT_TRUE(strEgaleSoundexPartielChqElt(rob, "DURAND  ROBERTSON"));
  EXPECT_FALSE(strEgaleSoundexPartielChqElt(robert, ""));
  EXPECT_FALSE(strEgaleSoundexPartielChqElt(robert, nullptr));
}

// A mask, a text and whether the mask must match it.
struct MaskCase {
  const char* mask;
  const char* text;
  bool matches;
};

class MaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskTest, Matches) {
  const MaskCase& c = GetParam();
  // Null pointers are printed as "(null)" because streaming a null char pointer is undefined.
  EXPECT_EQ(StrCmpMasque(c.mask, c.text), c.matches)
      << (c.mask ? c.mask : "(null)") << " / " << (c.text ? c.text : "(null)");
}

// "*" matches any run, the empty run included, and consecutive stars act as one. Each segment
// after a star is taken at its first occurrence, so "*.txt" fails on "a.txt.bak". A null text
// behaves like the empty text: "*" matches it and "a*" does not.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskTest,
    ::testing::Values(MaskCase{"*.txt", "a.txt", true}, MaskCase{"a*", "abc", true},
                      MaskCase{"a*c", "abcd", false}, MaskCase{"a*b", "ab", true},
                      MaskCase{"a*b", "acb", true},
                      MaskCase{"a*b", "abab", false},  // first occurrences, no backtracking
                      MaskCase{"*", "", true}, MaskCase{"*", "anything", true},
                      MaskCase{"abc", "abc", true}, MaskCase{"abc", "abcd", false},
                      MaskCase{"", "", true}, MaskCase{"", "a", false},
                      MaskCase{"a**c", "abc", true}, MaskCase{"*.txt", "a.txt.bak", false},
                      MaskCase{"*b*", "abc", true}, MaskCase{"x*", "abc", false},
                      MaskCase{nullptr, nullptr, true}, MaskCase{"*", nullptr, true},
                      MaskCase{"a*", nullptr, false}));

// The result is 1 when the pattern is found anywhere in the text and 0 otherwise; anchors are
// honoured, and accented Windows-1252 bytes can appear in the pattern. An empty pattern matches an
// empty text.
TEST(CompareRegex, MatchesAnywhereWithExtendedSyntax) {
  EXPECT_EQ(ExpressionReguliere("abc", "b"), 1);
  EXPECT_EQ(ExpressionReguliere("abc", "^b"), 0);
  EXPECT_EQ(ExpressionReguliere("xyz", "a|z"), 1);      // alternation is extended syntax
  EXPECT_EQ(ExpressionReguliere("caab", "a{2,}b"), 1);  // so are unescaped braces
  EXPECT_EQ(ExpressionReguliere("cab", "a{2,}b"), 0);
  EXPECT_EQ(ExpressionReguliere("2024-05", "^[0-9]+-[0-9]+$"), 1);
  EXPECT_EQ(ExpressionReguliere(W("élève").c_str(), W("^él").c_str()), 1);
  EXPECT_EQ(ExpressionReguliere("", ""), 1);
  EXPECT_EQ(ExpressionReguliere("", "a"), 0);
}

TEST(CompareRegex, InvalidExpressionsAndNullArguments) {
  // An invalid pattern gives 0, the same as no match, while a null text or pattern gives -1.
  for (const char* invalid : {"(", "a(b", "[a", "a{2", "*a", "a)"}) {
    // The text holds every pattern literally: only a failed compilation gives 0 here.
    EXPECT_EQ(ExpressionReguliere("( a(b [a a{2 *a a)", invalid), 0) << invalid;
  }
  EXPECT_EQ(ExpressionReguliere(nullptr, "a"), -1);
  EXPECT_EQ(ExpressionReguliere("a", nullptr), -1);
  EXPECT_EQ(ExpressionReguliere(nullptr, nullptr), -1);
}

TEST(CompareStringList, LineTimesThousandPlusWordNumber) {
  TStringList list;
  list.Add(u"alpha beta");
  list.Add(u"gamma delta");
  list.Add(u"zeta eta \u00E9t\u00E9 theta");
  EXPECT_EQ(FindInStringList(&list, "alpha"), 1);
  EXPECT_EQ(FindInStringList(&list, "beta"), 2);
  EXPECT_EQ(FindInStringList(&list, "delta"), 1002);
  EXPECT_EQ(FindInStringList(&list, W("été")), 2003);
  EXPECT_EQ(FindInStringList(&list, "Alpha"), 0);  // case-sensitive
  EXPECT_EQ(FindInStringList(&list, "alp"), 0);    // whole words only
  EXPECT_EQ(FindInStringList(&list, ""), 0);
  EXPECT_EQ(FindInStringList(nullptr, "alpha"), 0);
  TStringList empty;
  EXPECT_EQ(FindInStringList(&empty, "alpha"), 0);
}

}  // namespace
