// General string operations: characters and substrings, padding and trimming, joining parts.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/text/Bo_chn1.h"

namespace {

// A buffer of exactly `size` bytes holding `text`, so that a write past the size shows under
// AddressSanitizer.
class Buffer {
 public:
  // size must be at least strlen(text) + 1, or the memcpy runs past the vector. The bytes after
  // the terminator stay '#', not zero, so a function that reads or writes past the text changes
  // the result.
  Buffer(const char* text, std::size_t size) : bytes_(size, '#') {
    std::memcpy(bytes_.data(), text, std::strlen(text) + 1);
  }
  explicit Buffer(const char* text) : Buffer(text, std::strlen(text) + 1) {}
  char* data() { return bytes_.data(); }

 private:
  std::vector<char> bytes_;
};

// --- Characters and substrings ----------------------------------------------------------------

TEST(InsereCar, InsertsAtClampedOffsets) {
  struct Case {
    const char* text;
    int pos;
    const char* expected;
  };
  // Offsets are clamped: 99 acts as the end of the text and -2 as its start.
  for (const Case& c : {Case{"abc", 0, "Xabc"}, Case{"abc", 1, "aXbc"}, Case{"abc", 3, "abcX"},
                        Case{"abc", 99, "abcX"}, Case{"abc", -2, "Xabc"}, Case{"", 0, "X"}}) {
    // One spare byte holds the inserted character; the buffer for InsereChn below gets two, for
    // "XY".
    Buffer b(c.text, std::strlen(c.text) + 2);
    EXPECT_STREQ(InsereCar(b.data(), c.pos, 'X'), c.expected) << c.text << " " << c.pos;
    Buffer t(c.text, std::strlen(c.text) + 3);
    // The expected text for "XY" is the single-character one with "Y" put right after the "X", so
    // "aXbc" becomes "aXYbc".
    EXPECT_EQ(std::string(InsereChn(t.data(), c.pos, "XY")),
              std::string(c.expected).insert(std::string(c.expected).find('X') + 1, "Y"));
  }
}

TEST(InsereChn, InsertsTheBufferIntoItself) {
  char buffer[16] = "ab";
  // The source is read as it stood before the insert: "ab" at offset 1 gives "a" + "ab" + "b".
  EXPECT_STREQ(InsereChn(buffer, 1, buffer), "aabb");
}

TEST(Car2Chn, BlankGivesTheEmptyText) {
  char buffer[2];
  EXPECT_STREQ(Car2Chn(buffer, 'x'), "x");
  // A blank character gives the empty text, not " ".
  EXPECT_STREQ(Car2Chn(buffer, ' '), "");
}

TEST(CopyStr, CopiesWithinTheText) {
  struct Case {
    int start;
    int count;
    const char* expected;
  };
  // start counts from 1, and start 0 gives the same "ab" as start 1. A count past the end is
  // clipped, as 4 with 10 gives "def". A start past the six characters, a zero count or a negative
  // count each give "".
  for (const Case& c : {Case{1, 3, "abc"}, Case{2, 2, "bc"}, Case{4, 10, "def"}, Case{7, 1, ""},
                        Case{0, 2, "ab"}, Case{2, 0, ""}, Case{2, -1, ""}}) {
    char dst[8];
    EXPECT_STREQ(CopyStr("abcdef", c.start, c.count, dst), c.expected) << c.start;
  }
}

TEST(RemplaceCar, SingleCharacterAndSets) {
  char buffer[] = "a.b.c";
  EXPECT_STREQ(RemplaceCar(buffer, '.', '/'), "a/b/c");
  // The AnsiString overload returns its result instead of writing into a buffer.
  EXPECT_EQ(RemplaceCar(AnsiString("a.b.c"), '.', '-'), "a-b-c");
  char accents[] = "\xE9t\xE9 \xE0 l\xE0";
  // Each character of the first set is replaced by the character at the same place in the second
  // set.
  EXPECT_STREQ(RemplaceCar(accents, "\xE9\xE0", "ea"), "ete a la");
  char shortTarget[] = "abc";
  EXPECT_STREQ(RemplaceCar(shortTarget, "abc", "X"), "Xbc");  // no character for b and c
}

TEST(EnleveCar, RemovesOrBlanksCharacters) {
  char buffer[] = "baaab";
  // Every occurrence is removed, and the text closes up.
  EXPECT_STREQ(EnleveCar(buffer, 'a'), "bb");
  EXPECT_EQ(EnleveCar(AnsiString("baaab"), 'a'), "bb");
  char list[] = "a,b;c";
  // EnleveCars writes a blank in place of each listed character instead of removing it.
  EXPECT_STREQ(EnleveCars(list, ",;"), "a b c");
  EXPECT_EQ(EnleveCars(AnsiString("a,b"), ","), "a b");
  char runs[] = "--a---b-";
  // Each run of the character shrinks to one, and single ones at the ends stay.
  EXPECT_STREQ(EnleveDouble(runs, '-'), "-a-b-");
}

TEST(RemplaceString, ReplacesEveryOccurrenceWithoutLooping) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  };
  // Replacement text is not searched again, so "a" to "aa" on "aaa" stops at six characters. An
  // empty search text leaves the text as it is.
  for (const Case& c :
       {Case{"aaa", "a", "aa", "aaaaaa"}, Case{"abcabc", "bc", "", "aa"},
        Case{"abc", "", "x", "abc"}, Case{"", "a", "b", ""}, Case{"a.b", ".", "\\.", "a\\.b"}}) {
    EXPECT_EQ(RemplaceString(c.text, c.from, c.to), c.expected) << c.text;
    AnsiString direct = c.text;
    // RemplaceStringDir changes its argument in place.
    RemplaceStringDir(direct, c.from, c.to);
    EXPECT_EQ(direct, c.expected);
    // 32 bytes hold the longest expected text, "aaaaaa", with room to spare.
    char buffer[32];
    std::strcpy(buffer, c.text);
    EXPECT_STREQ(RemplaceChn(buffer, c.from, c.to), c.expected);
  }
}

TEST(RetourChariotAndWebParameters, MarkersAndEscapes) {
  // Each "$RC$" becomes a newline, while "$RC" without its closing "$" stays.
  EXPECT_EQ(RetourChariot("un$RC$deux$RC$"), "un\ndeux\n");
  EXPECT_EQ(RetourChariot("$RC"), "$RC");
  AnsiString web = "C:\\l'\xE9t\xE9 vert";
  NettoieChnParamWeb(web);
  // Backslashes are dropped, the quote and the blank become %27 and %20, and other characters pass
  // unchanged.
  EXPECT_EQ(web, "C:l%27\xE9t\xE9%20vert");
}

TEST(ExtraitInfo, ExtractsAndRemovesBetweenMarkers) {
  AnsiString text = "avant[info]apr\xE8s";
  AnsiString out = "old";
  // With the third argument false, the text is left as it is and the part between the markers goes
  // to the output.
  EXPECT_TRUE(ExtraitInfo(text, out, false, "[", "]", true));
  EXPECT_EQ(out, "info");
  EXPECT_EQ(text, "avant[info]apr\xE8s");
  // With the third argument true, the start marker and the text after it are removed. With the
  // last argument false, the output is emptied instead of filled.
  EXPECT_TRUE(ExtraitInfo(text, out, true, "[", "]", false));
  EXPECT_EQ(out, "");
  EXPECT_EQ(text, "avant]apr\xE8s");  // the end marker stays
  text = "a[]b";
  EXPECT_TRUE(ExtraitInfo(text, out, true, "[", "]", true));
  EXPECT_EQ(out, "");
  EXPECT_EQ(text, "a]b");
  // The end marker must follow the start marker.
  text = "a]b[c";
  out = "old";
  // On failure the call returns false and touches neither the text nor the output.
  EXPECT_FALSE(ExtraitInfo(text, out, true, "[", "]", true));
  EXPECT_EQ(text, "a]b[c");
  EXPECT_EQ(out, "old");
  EXPECT_FALSE(ExtraitInfo(text, out, true, "<<", ">>", true));
}

TEST(CalculEtoile, StripsLeadingAndTrailingStars) {
  struct Case {
    const char* pattern;
    const char* other;
    bool leading;
    bool trailing;
    const char* patternAfter;
    const char* otherAfter;
  };
  // Stars in the pattern set the flags and are stripped. Stars on the other text are stripped but
  // set no flag by themselves, as "x*" shows. A lone star sets one flag only: leading when the
  // other text is "*x", trailing when it is "x".
  for (const Case& c :
       {Case{"*abc*", "x", true, true, "abc", "x"}, Case{"*abc", "*x*", true, false, "abc", "x"},
        Case{"*", "*x", true, false, "", "x"}, Case{"*", "x", false, true, "", "x"},
        Case{"abc", "x*", false, false, "abc", "x"}, Case{"", "", false, false, "", ""}}) {
    AnsiString pattern = c.pattern;
    AnsiString other = c.other;
    // Each flag starts at the opposite of its expected value, so the call must write both.
    bool leading = !c.leading;
    bool trailing = !c.trailing;
    CalculEtoile(pattern, other, leading, trailing);
    EXPECT_EQ(leading, c.leading) << c.pattern << " / " << c.other;
    EXPECT_EQ(trailing, c.trailing) << c.pattern << " / " << c.other;
    EXPECT_EQ(pattern, c.patternAfter);
    EXPECT_EQ(other, c.otherAfter);
  }
}

TEST(ChercheChaineEntre, TextBetweenDelimiters) {
  // The text between the delimiters comes back without the blanks around it. A missing closing
  // delimiter, or one that comes before the opening delimiter, gives "".
  EXPECT_EQ(ChercheChaineEntre('(', ')', AnsiString("nom ( Dupont ) x")), "Dupont");
  EXPECT_EQ(ChercheChaineEntre('(', ')', AnsiString("nom ( Dupont")), "");
  EXPECT_EQ(ChercheChaineEntre('(', ')', AnsiString("nom ) Dupont (")), "");
  EXPECT_EQ(ChercheChaineEntre('(', ')', AnsiString("")), "");
}

TEST(ChercheChaineEntre, BufferFormCountsAndBlanksTheDelimiters) {
  char text[] = "a;b (c) d";
  // The buffer form overwrites the delimiters with blanks in place. It returns 2 for this text and
  // for the unclosed one below, and 0 when no opening delimiter is found.
  EXPECT_EQ(ChercheChaineEntre('(', ')', text, ';'), 2);
  EXPECT_STREQ(text, "a;b c d");
  char none[] = "a;b";
  EXPECT_EQ(ChercheChaineEntre('(', ')', none, ';'), 0);
  EXPECT_STREQ(none, "a;b");
  char unclosed[] = "(x";
  // An opening delimiter with no closing one is still blanked.
  EXPECT_EQ(ChercheChaineEntre('(', ')', unclosed, '('), 2);
  EXPECT_STREQ(unclosed, " x");
}

// --- Padding, trimming, blanks ----------------------------------------------------------------

TEST(Padding, BufferFormsFillExactBuffers) {
  Buffer right("ab", 5);
  // Right padding to 4 characters needs 5 bytes with the terminator, exactly the Buffer's size.
  EXPECT_STREQ(Complete(right.data(), 4, '.'), "ab..");
  Buffer left("7", 4);
  EXPECT_STREQ(CompleteGauche(left.data(), 3, '0'), "007");
  Buffer sign("-5", 5);
  // The buffer form puts fill characters in front of a minus sign; the string form below does not.
  EXPECT_STREQ(CompleteGauche(sign.data(), 4, '0'), "00-5");  // no sign handling here
  Buffer blanks("ab", 5);
  // The blank-padding form returns the address of the new terminator, 4 bytes past the start.
  char* end = stpCompleteGauche(blanks.data(), 4);
  EXPECT_STREQ(blanks.data(), "  ab");
  EXPECT_EQ(end, blanks.data() + 4);
  EXPECT_EQ(*end, '\0');
  Buffer longer("abcdef");
  // Text already longer than the length is left unchanged by both forms.
  EXPECT_STREQ(Complete(longer.data(), 3, '.'), "abcdef");
  EXPECT_STREQ(CompleteGauche(longer.data(), 3, '.'), "abcdef");
}

TEST(Padding, StringForms) {
  struct Case {
    const char* text;
    int len;
    char c;
    const char* left;
    const char* right;
  };
  // The string forms keep a leading "-" first and pad after it, so "-5" to 4 gives "-005" and
  // "-500". A negative length leaves the text as it is.
  for (const Case& c : {Case{"7", 3, '0', "007", "700"}, Case{"-5", 4, '0', "-005", "-500"},
                        Case{"abc", 2, '.', "abc", "abc"}, Case{"", 2, '*', "**", "**"},
                        Case{"-", 3, '0', "-00", "-00"}, Case{"x", -1, '0', "x", "x"}}) {
    EXPECT_EQ(CompleteGauche(AnsiString(c.text), c.len, c.c), c.left) << c.text;
    EXPECT_EQ(CompleteDroite(c.text, c.len, c.c), c.right) << c.text;
  }
  EXPECT_EQ(StrEsp(3), "   ");
  // A negative count gives the empty text.
  EXPECT_EQ(StrEsp(-2), "");
  EXPECT_EQ(StrTab(2), "\t\t");
  EXPECT_EQ(RepeteChn("ab", 3), "ababab");
  EXPECT_EQ(RepeteChn("ab", 0), "");
}

TEST(Blanks, TrimOnlyTheBlankCharacter) {
  struct Case {
    const char* text;
    const char* trailingTrimmed;
    const char* bothTrimmed;
  };
  // Only the blank character ' ' is trimmed. Tabs stay, so "\ta\t " loses just its last character.
  for (const Case& c : {Case{"  a b  ", "  a b", "a b"}, Case{"   ", "", ""}, Case{"", "", ""},
                        Case{"\ta\t ", "\ta\t", "\ta\t"}}) {
    EXPECT_EQ(OteBlancFin(AnsiString(c.text)), c.trailingTrimmed);
    EXPECT_EQ(EffBlancs(AnsiString(c.text)), c.bothTrimmed);
    Buffer trailing(c.text);
    EXPECT_STREQ(OteBlancFin(trailing.data()), c.trailingTrimmed);
    Buffer both(c.text);
    EXPECT_STREQ(EffBlancs(both.data()), c.bothTrimmed);
  }
  // Runs of blanks shrink to one, including the runs at each end.
  EXPECT_EQ(EffacerMultiBlanc("  a   b "), " a b ");
}

TEST(MenageDsChn, ZeroesTheUnusedTail) {
  unsigned char buffer[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  // A length of 9 is larger than the 6-byte buffer, so it is lowered to 6 and nothing is zeroed.
  unsigned char length = 9;
  MenageDsChn(length, buffer, 6);
  EXPECT_EQ(length, 6);
  EXPECT_EQ(std::string(buffer, buffer + 6), "abcdef");
  // A length of 2 zeroes bytes 2 to 5.
  length = 2;
  MenageDsChn(length, buffer, 6);
  EXPECT_EQ(std::string(buffer, buffer + 6), std::string("ab\0\0\0\0", 6));
}

TEST(MenageDsChnVide, ZeroesFromTheFirstNul) {
  char buffer[6] = {'a', 'b', '\0', 'x', 'y', 'z'};
  MenageDsChnVide(buffer, 6);
  EXPECT_EQ(std::string(buffer, 6), std::string("ab\0\0\0\0", 6));
  // With no terminator inside the size, every byte is zeroed.
  char full[3] = {'a', 'b', 'c'};
  MenageDsChnVide(full, 3);
  EXPECT_EQ(std::string(full, 3), std::string(3, '\0'));
}

// --- Joining parts ----------------------------------------------------------------------------

TEST(Joining, PunctuationOnlyBetweenTwoParts) {
  // The separator comes back only when both parts are non-empty. true adds a blank after the
  // comma.
  EXPECT_EQ(Virgule("a", "b", false), ",");
  EXPECT_EQ(Virgule("a", "b", true), ", ");
  EXPECT_EQ(Virgule("", "b", true), "");
  EXPECT_EQ(Virgule(AnsiString("a"), AnsiString(""), true), "");
  EXPECT_EQ(Virgule(AnsiString("a"), AnsiString("b"), true), ", ");
  // PointVirgule always puts a blank before ';' and, with true, one after it.
  EXPECT_EQ(PointVirgule("a", "b", true), " ; ");
  EXPECT_EQ(PointVirgule("a", "b", false), " ;");
  EXPECT_EQ(PointVirgule("a", "", true), "");
  EXPECT_EQ(AjoutCarCond("a", "b", true, "-"), "- ");
  EXPECT_EQ(AjoutCarCond("a", "b", false, " /"), " /");
  // A null first part counts as empty.
  EXPECT_EQ(AjoutCarCond(nullptr, "b", true, "-"), "");
  EXPECT_EQ(Espace("x"), " ");
  EXPECT_EQ(Espace(""), "");
  EXPECT_EQ(Espace(AnsiString("x")), " ");
  EXPECT_EQ(EntreParenthese("x", false), "(x)");
  // true puts a blank before the parentheses, and an empty text gives "".
  EXPECT_EQ(EntreParenthese("x", true), " (x)");
  EXPECT_EQ(EntreParenthese("", true), "");
  EXPECT_EQ(EntreGuillemet("x"), "\"x\"");
  // Quotes are added even around the empty text.
  EXPECT_EQ(EntreGuillemet(""), "\"\"");
}

TEST(AjouteCharSiNecessaire, AppendsOnceAndNeverToEmpty) {
  AnsiString path = "C:\\dir";
  // The character is appended only when the text does not already end with it, and never to an
  // empty text.
  AjouteCharSiNecessaire(path, '\\');
  EXPECT_EQ(path, "C:\\dir\\");
  AjouteCharSiNecessaire(path, '\\');
  EXPECT_EQ(path, "C:\\dir\\");
  AnsiString empty;
  AjouteCharSiNecessaire(empty, '\\');
  EXPECT_EQ(empty, "");
}

}  // namespace
