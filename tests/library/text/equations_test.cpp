// Boolean term equations: checking, three-valued evaluation, the evaluation steps, spacing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "library/text/Bo_chn1.h"

namespace {

// A heap buffer of exactly `size` bytes holding `text`, so that AddressSanitizer sees any write
// past it.
std::unique_ptr<char[]> ExactBuffer(const std::string& text, std::size_t size) {
  // The buffer is exactly `size` bytes long and the copy includes the terminator, so `size` must
  // be at least `text.size() + 1`; callers pass more when the function under test may lengthen the
  // text.
  auto buffer = std::make_unique<char[]>(size);
  std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
  return buffer;
}

// One `Validite` check: the text, the highest criterion number allowed, and the error code
// expected, where 0 means valid.
struct ValidityCase {
  const char* text;
  int maxTerm;
  short code;
};

// The expected codes are: 1 for a ")" with no open "(", 2 for a misplaced operator, 3 for an
// unknown word or a number below 1, 4 for a criterion above the maximum (a maximum of 0 included),
// 5 for two operands with no operator between them or an unclosed "(", and 6 for an empty group or
// a group ending on an operator. Blank or empty text is valid.
TEST(EquationValidite, ErrorCodes) {
  const ValidityCase cases[] = {
      {"1 et ( 2 ou non 3 )", 3, 0},
      {"1 et ( 2 ou non 3 )", 2, 4},
      {"", 5, 0},
      {"   ", 5, 0},
      {"1", 1, 0},
      {"non non 1", 1, 0},
      {"( ( 1 ) )", 1, 0},
      {"1  et   2", 2, 0},  // runs of blanks count as one
      {"1 et", 3, 2},
      {"et 1", 3, 2},
      {"1 non 2", 3, 2},
      {"1 et ou 2", 3, 2},
      {"1 2", 3, 5},
      {"( 1", 3, 5},
      {"1 ( 2 )", 3, 5},
      {"1 )", 3, 1},
      {"( 1 ) ) ( 2", 3, 1},
      {"( )", 3, 6},
      {"1 et )", 3, 6},
      {"0", 3, 3},
      {"x", 3, 3},
      {"1 et 2a", 3, 3},
      {"-1", 3, 3},
      {"4", 3, 4},
      {"99999999999999999999", 3, 4},
      {"1", 0, 4},
      {"ET 1", 3, 3},  // words are lower case: "ET" is no operator
  };
  for (const ValidityCase& c : cases) {
    // `err` starts at -1 so that a valid text also proves `Validite` writes 0 rather than leaving
    // the variable untouched.
    short err = -1;
    const bool valid = TEquation(c.text).Validite(err, c.maxTerm);
    EXPECT_EQ(err, c.code) << '"' << c.text << "\" max " << c.maxTerm;
    // The returned flag must agree with the code: true exactly when the code is 0.
    EXPECT_EQ(valid, c.code == 0) << c.text;
  }
}

struct ResolutionCase {
  const char* text;
  int maxTerm;
  bool result;
  bool unknown;
};

// Criterion 1 is true and 2 is false; criterion 3 has no value and is unknown, as is criterion 0.
// A maximum of 0 sets no limit, while a maximum of 1 makes criterion 2 unknown. Any unknown or
// malformed result comes back false with the flag set, but empty or blank text gives false with
// the flag clear. "et" binds tighter than "ou": "1 ou 2 et 2" is true ou false, which is true,
// while "( 1 ou 2 ) et 2" is false.
TEST(EquationResolution, ThreeValuedLogic) {
  std::vector<bool> values = {true, false};
  const ResolutionCase cases[] = {
      {"1 et 2", 0, false, false},
      {"1 ou 2", 0, true, false},
      {"non 2", 0, true, false},
      {"non 1", 0, false, false},
      {"non non 1", 0, true, false},
      {"1 et 3", 0, false, true},
      {"2 et 3", 0, false, false},
      {"1 ou 3", 0, false, true},
      {"non 3", 0, false, true},
      {"1 et 2", 1, false, true},  // criterion 2 is beyond the maximum
      {"1 ou 2 et 2", 0, true, false},
      {"( 1 ou 2 ) et 2", 0, false, false},
      {"non ( 1 et 2 )", 0, true, false},
      {"1 et ( 2 ou non 2 )", 0, true, false},
      {"0 ou 1", 0, false, true},  // criterion 0 is unknown
      {"1 ou 99999999999999", 0, false, true},
      {"", 0, false, false},
      {"   ", 0, false, false},
      {"1 et x", 0, false, true},  // "x" adds nothing: "1*" is malformed
      {"1 2", 0, false, true},
      {"( 1", 0, false, true},
      {"1 )", 0, false, true},
      {"( )", 0, false, true},
      {"x", 0, false, true},
  };
  for (const ResolutionCase& c : cases) {
    // The flag starts at the opposite of the expected value, so each case proves `Resolution`
    // writes it in both directions.
    bool unknown = !c.unknown;
    const bool result = TEquation(c.text).Resolution(values, c.maxTerm, &unknown);
    EXPECT_EQ(result, c.result) << '"' << c.text << "\" max " << c.maxTerm;
    EXPECT_EQ(unknown, c.unknown) << '"' << c.text << "\" max " << c.maxTerm;
  }
  // A null flag pointer is accepted, and the result is still computed.
  EXPECT_TRUE(TEquation("1").Resolution(values, 0, nullptr));
}

// With a maximum of 0, criterion 3 is read from the third value; with a maximum of 2 it becomes
// unknown and false, while criterion 2 stays known. With no values at all, criterion 1 is unknown.
TEST(EquationResolution, MaxTermLimitsKnownCriteria) {
  std::vector<bool> values = {true, true, true};
  bool unknown = false;
  EXPECT_TRUE(TEquation("3").Resolution(values, 0, &unknown));
  EXPECT_FALSE(unknown);
  EXPECT_FALSE(TEquation("3").Resolution(values, 2, &unknown));
  EXPECT_TRUE(unknown);
  EXPECT_TRUE(TEquation("2").Resolution(values, 2, &unknown));
  EXPECT_FALSE(unknown);
  std::vector<bool> none;
  EXPECT_FALSE(TEquation("1").Resolution(none, 0, &unknown));
  EXPECT_TRUE(unknown);
}

TEST(EquationResolution, AndOrTruthTables) {
  // Criterion 1 false, 2 true, 3 unknown (beyond the values).
  std::vector<bool> values = {false, true};
  const char* names[] = {"1", "2", "3"};
  // Encoding 0 false, 1 true, 2 unknown. For "et", a false operand wins over unknown ("1 et 3"
  // gives 0). For "ou", unknown wins even over true ("2 ou 3" gives 2).
  const int andTable[3][3] = {{0, 0, 0}, {0, 1, 2}, {0, 2, 2}};
  const int orTable[3][3] = {{0, 1, 2}, {1, 1, 2}, {2, 2, 2}};
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      for (const bool isAnd : {true, false}) {
        const std::string text =
            std::string(names[a]) + (isAnd ? " et " : " ou ") + std::string(names[b]);
        bool unknown = false;
        const bool result = TEquation(text.c_str()).Resolution(values, 0, &unknown);
        const int expected = isAnd ? andTable[a][b] : orTable[a][b];
        // The unknown flag takes precedence over the returned value, mapping both onto the same
        // 0/1/2 encoding as the tables.
        EXPECT_EQ(unknown ? 2 : (result ? 1 : 0), expected) << text;
      }
    }
  }
}

// The compact form uses the digits 0, 1 and 2 for false, true and unknown, "!" for "non", "*" for
// "et" and "+" for "ou". Anything malformed, including a two-digit run such as "10", the digit "3"
// or a null pointer, evaluates to 2.
TEST(EquationBinaire, CompactForms) {
  const std::pair<const char*, int> cases[] = {
      {"1", 1},
      {"0", 0},
      {"2", 2},
      {"!1", 0},
      {"!0", 1},
      {"!2", 2},
      {"!!0", 0},
      {"1*0", 0},
      {"1+0", 1},
      {"0+0", 0},
      {"2*0", 0},
      {"2+1", 2},
      {"1+0*0", 1},
      {"(1+0)*0", 0},
      {"!(1*1)", 0},
      {"((1))", 1},
      {"1*!0+0", 1},
      {"(1)", 1},
      // malformed: unknown
      {"", 2},
      {"()", 2},
      {"1*", 2},
      {"*1", 2},
      {"!", 2},
      {"10", 2},
      {"(1", 2},
      {"1)", 2},
      {")(", 2},
      {"3", 2},
      {"1*3", 2},
      {"a", 2},
      {"!*1", 2},
      {"1(0)", 2},
  };
  for (const auto& [compact, expected] : cases) {
    EXPECT_EQ(TEquation::ResolutionEquationBinaire(compact), expected) << '"' << compact << '"';
  }
  EXPECT_EQ(TEquation::ResolutionEquationBinaire(nullptr), 2);
}

// Scanning from the first "(", a nested "(" at index 3 opens before the first group closes, so the
// group returned is "0+1" and `pos` points at that inner "(". The exact-size buffer lets
// AddressSanitizer catch any read past the terminator.
TEST(EquationSteps, ExtraireFindsTheInnermostFirstGroup) {
  const std::string compact = "(1*(0+1))+(0)";
  const auto buffer = ExactBuffer(compact, compact.size() + 1);
  const auto inner = std::make_unique<char[]>(compact.size() + 1);
  char* pos = nullptr;
  ASSERT_TRUE(TEquation::Extraire(buffer.get(), inner.get(), pos));
  EXPECT_STREQ(inner.get(), "0+1");
  EXPECT_EQ(pos, buffer.get() + 3);

  const std::string whole = "(1+0)";
  const auto wholeBuffer = ExactBuffer(whole, whole.size() + 1);
  const auto wholeInner = std::make_unique<char[]>(whole.size() + 1);
  ASSERT_TRUE(TEquation::Extraire(wholeBuffer.get(), wholeInner.get(), pos));
  EXPECT_STREQ(wholeInner.get(), "1+0");
  // When the group is the whole text, `pos` is the start of the buffer.
  EXPECT_EQ(pos, wholeBuffer.get());

  // With no complete "(...)" pair (an empty text, no parentheses, only ")" or ")(", or an unclosed
  // "("), the call returns false, empties `out` and sets `pos` to null.
  for (const char* noGroup : {"", "1+0", "1)", ")(", "(1"}) {
    char text[8];
    // `out` is prefilled so the test sees it cleared on failure.
    char out[8] = "junk";
    std::strcpy(text, noGroup);
    pos = text;
    EXPECT_FALSE(TEquation::Extraire(text, out, pos)) << noGroup;
    EXPECT_STREQ(out, "") << noGroup;
    EXPECT_EQ(pos, nullptr) << noGroup;
  }
}

TEST(EquationSteps, CalculAppliesOneOperatorByPrecedence) {
  // Each call rewrites exactly one operator in place. Every "!" is applied before any "*", and
  // every "*" before any "+"; among "!" the rightmost goes first, while "*" and "+" go leftmost
  // first. An unknown 2 folds like the truth tables: 2*0 gives 0, 2*1 gives 2 and 2+1 gives 2.
  const std::pair<const char*, const char*> cases[] = {
      {"!!1", "!0"},     // the last "!" first
      {"1+!0", "1+1"},   // "!" before "+"
      {"1+0*0", "1+0"},  // "*" before "+"
      {"0*1*1", "0*1"},  // the first "*"
      {"1+0+0", "1+0"},  // the first "+"
      {"2*0", "0"},     {"2*1", "2"}, {"2+1", "2"}, {"0+0", "0"},
  };
  for (const auto& [before, after] : cases) {
    const auto buffer = ExactBuffer(before, std::strlen(before) + 1);
    EXPECT_TRUE(TEquation::Calcul(buffer.get())) << before;
    EXPECT_STREQ(buffer.get(), after) << before;
  }
  // When no operator has well-formed operands, the call returns false and leaves the text byte for
  // byte as it was; a null pointer also gives false.
  for (const char* stuck : {"", "1", "10", "1*", "+1", "!", "!+", "1*a"}) {
    const auto buffer = ExactBuffer(stuck, std::strlen(stuck) + 1);
    EXPECT_FALSE(TEquation::Calcul(buffer.get())) << stuck;
    EXPECT_STREQ(buffer.get(), stuck);
  }
  EXPECT_FALSE(TEquation::Calcul(nullptr));
}

TEST(EquationSteps, ReduireLeavesOneCharacter) {
  // Repeating the steps reduces "1+0*!0" through "1+0*1" and "1+0" to "1". Text that cannot reduce
  // to a single 0, 1 or 2 becomes "2", while empty text stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"1+0*!0", "1"}, {"!1*1", "0"}, {"2+0", "2"}, {"0*2", "0"}, {"1", "1"},
      {"10", "2"},     {"1*", "2"},   {"7", "2"},   {"", ""},
  };
  for (const auto& [before, after] : cases) {
    const auto buffer = ExactBuffer(before, std::strlen(before) + 1);
    TEquation::Reduire(buffer.get());
    EXPECT_STREQ(buffer.get(), after) << before;
  }
  TEquation::Reduire(nullptr);  // no crash
}

// Only an empty or null text counts as null; a single blank does not.
TEST(EquationIsNull, EmptyTextOnly) {
  EXPECT_TRUE(TEquation("").IsNull());
  EXPECT_TRUE(TEquation(nullptr).IsNull());
  EXPECT_FALSE(TEquation(" ").IsNull());
  EXPECT_FALSE(TEquation("1").IsNull());
  char text[] = "1 et 2";
  const TEquation fromBuffer(text);
  // Clearing the source buffer after construction must leave the equation unchanged, since it
  // holds its own copy.
  text[0] = '\0';  // the equation keeps its own copy
  EXPECT_FALSE(fromBuffer.IsNull());
}

TEST(EquationMiseEnForme, NormalisesSpacing) {
  // In place, the function puts exactly one blank between words, numbers and parentheses, splits
  // glued words and numbers, lower-cases "et", "ou" and "non", and drops blanks at both ends. It
  // returns its argument, and the string form gives the same text.
  const std::pair<const char*, const char*> cases[] = {
      {"1et(2 OU non3)", "1 et ( 2 ou non 3 )"},
      {"1 et ( 2 ou non 3 )", "1 et ( 2 ou non 3 )"},
      {"  1   ET    2  ", "1 et 2"},
      {"((1))", "( ( 1 ) )"},
      {"non(1)", "non ( 1 )"},
      {"", ""},
      {"   ", ""},
      {"(", "("},
      {"1ou2", "1 ou 2"},
      {"NON1", "non 1"},
  };
  for (const auto& [text, expected] : cases) {
    // The worst growth is one blank between every two characters: 2 * length + 1 is enough.
    const std::size_t size = 2 * std::strlen(text) + 1;
    const auto buffer = ExactBuffer(text, size);
    EXPECT_EQ(MiseEnFormeEquation(buffer.get()), buffer.get());
    EXPECT_STREQ(buffer.get(), expected) << text;
    EXPECT_EQ(quarvel::FormatEquationText(text), expected) << text;
  }
  EXPECT_EQ(MiseEnFormeEquation(nullptr), nullptr);
}

TEST(EquationMiseEnForme, WorstCaseGrowthFitsTheDocumentedBuffer) {
  // Here 13 characters grow to 21, within the 27 bytes allowed, because every parenthesis and
  // every glued word gets its own blanks.
  const std::string text = "()()()etounon";
  const auto buffer = ExactBuffer(text, 2 * text.size() + 1);
  MiseEnFormeEquation(buffer.get());
  EXPECT_STREQ(buffer.get(), "( ) ( ) ( ) et ou non");
}

// Formatting a glued, mixed-case text yields something `Validite` accepts with a maximum of 4.
TEST(EquationMiseEnForme, FormattedTextValidates) {
  char text[64] = "(1et2)OU non(3ou4)";
  MiseEnFormeEquation(text);
  short err = -1;
  EXPECT_TRUE(TEquation(text).Validite(err, 4));
  EXPECT_EQ(err, 0);
}

// Codes 1 to 6 each have a message that is non-empty and distinct from the others; any other code
// gives an empty string.
TEST(EquationMessages, FrenchMessagePerCode) {
  std::vector<AnsiString> messages;
  for (short code = 1; code <= 6; ++code) {
    const AnsiString message = RetMsgErreurValiditeEquation(code);
    EXPECT_FALSE(message.empty()) << code;
    for (const AnsiString& other : messages)
      EXPECT_NE(message, other) << code;
    messages.push_back(message);
  }
  // The literal is in the single-byte encoding the messages use, so the byte for the accented
  // letter matches directly.
  EXPECT_NE(RetMsgErreurValiditeEquation(1).find("Parenth\xE8se"), AnsiString::npos);
  for (const short code : {0, 7, -1, -309, 32767}) {
    EXPECT_EQ(RetMsgErreurValiditeEquation(code), "") << code;
  }
}

}  // namespace
