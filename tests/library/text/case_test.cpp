// Case, accents and character sets: the documented examples, every byte from 0x80 to 0xFF,
// null buffers and empty texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/text/Bo_chn1.h"

namespace {

// Test texts are written in UTF-8 and handed to the library in Windows-1252.
AnsiString W(const char* utf8) {
  // Converts a UTF-8 literal into the single-byte Windows-1252 form the library takes, so each
  // accented letter written in a test becomes exactly one byte.
  return quarvel::Utf8ToAnsi(utf8);
}
// Turns a one-character UTF-8 literal into its single Windows-1252 byte; a literal that does not
// convert to exactly one byte is recorded as a failure.
char C(const char* utf8) {
  const AnsiString one = W(utf8);
  EXPECT_EQ(one.size(), 1u) << utf8;
  // Returns '\0' on an empty conversion so that indexing never reads into an empty string.
  return one.empty() ? '\0' : one[0];
}

// Index of a byte in a Windows-1252 text, or npos.
std::size_t Find(const AnsiString& text, char c) {
  // Callers compare the result with AnsiString::npos to decide whether a byte belongs to one of
  // the letter strings.
  return text.find(c);
}

// Independent statement of Windows-1252 case: each small letter above the same capital.
const AnsiString kSmall = W("àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿšœž");
const AnsiString kCapital = W("ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸŠŒŽ");

// The table holds 35 pairs of small then capital letter, 70 bytes: offset 52 is the 27th pair (ÿ,
// Ÿ) and offset 68 is the 35th, where µ maps to itself. The Unicode table must equal the converted
// Ansi table; index 53 checks the one entry whose code point, U+0178, lies outside the single-byte
// range.
TEST(CaseTables, AccentKeepingTableHoldsThirtyFivePairsInBothWidths) {
  const AnsiString table = asConvAccenMajAcc();
  ASSERT_EQ(table.size(), 70u);
  EXPECT_EQ(table.substr(0, 4), W("àÀáÁ"));
  EXPECT_EQ(table.substr(52, 2), W("ÿŸ"));
  EXPECT_EQ(table.substr(68, 2), W("µµ"));
  EXPECT_EQ(usConvAccenMajAcc(), quarvel::AnsiToUnicode(table));
  EXPECT_EQ(usConvAccenMajAcc()[53], u'\u0178');  // Ÿ
}

// RetSuivCar reads the table as consecutive pairs and looks up only the first byte of each. 'a'
// opens both "ab" and "ac", and 'b' only ever appears as a second byte. With a default of 0 the
// character itself comes back; a null or empty table counts as "not found".
TEST(CaseTables, RetSuivCarFindsFirstPairElseDefaultElseItself) {
  const char table[] = "abacxy";
  EXPECT_EQ(RetSuivCar(table, 'a', '?'), 'b');  // the first pair wins
  EXPECT_EQ(RetSuivCar(table, 'x', '?'), 'y');
  EXPECT_EQ(RetSuivCar(table, 'b', '?'), '?');  // second bytes are not looked up
  EXPECT_EQ(RetSuivCar(table, 'q', 0), 'q');
  EXPECT_EQ(RetSuivCar(nullptr, 'q', 0), 'q');
  EXPECT_EQ(RetSuivCar(nullptr, 'q', '!'), '!');
  EXPECT_EQ(RetSuivCar("", 'q', 0), 'q');
}

// The Acc variants change case and keep the accent, while ToUpperNonAcc also drops it (ç gives C,
// É gives E); plain ASCII letters go through the same functions.
TEST(CaseCharacters, DocumentedExamples) {
  EXPECT_EQ(ToLowerAcc(C("É")), C("é"));
  EXPECT_EQ(ToUpperNonAcc(C("ç")), 'C');
  EXPECT_EQ(ToUpperAcc(C("ç")), C("Ç"));
  EXPECT_EQ(ToUpperAcc('a'), 'A');
  EXPECT_EQ(ToLowerAcc('Q'), 'q');
  EXPECT_EQ(ToUpperNonAcc(C("É")), 'E');
}

// Walks every byte from 0x80 to 0xFF. The expected value is the capital at the same index when the
// byte is in kSmall, otherwise the byte itself, so capitals, µ, ß and symbols must come back
// unchanged.
TEST(CaseCharacters, EveryHighByteUpperCasesKeepingAccents) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    const char c = static_cast<char>(b);
    const std::size_t at = Find(kSmall, c);
    const char expected = at == AnsiString::npos ? c : kCapital[at];
    EXPECT_EQ(ToUpperAcc(c), expected) << std::hex << b;
  }
}

// Mirror of the upper-case walk: bytes found in kCapital become the small letter at the same
// index, and every other byte, small letters included, stays as it is.
TEST(CaseCharacters, EveryHighByteLowerCases) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    const char c = static_cast<char>(b);
    const std::size_t at = Find(kCapital, c);
    const char expected = at == AnsiString::npos ? c : kSmall[at];
    EXPECT_EQ(ToLowerAcc(c), expected) << std::hex << b;
  }
}

// The expected value is built in two steps: first the accent-keeping capital from the aligned
// tables, then the plain base letter if a group lists the byte. For example é becomes É, then
// "èéêëÈÉÊË" turns it into 'E'; æ becomes Æ and keeps it, since no group lists it.
TEST(CaseCharacters, EveryHighByteUpperCasesDroppingAccents) {
  // Accented Latin letters lose their accent; other letters only change case.
  const std::vector<std::pair<const char*, char>> plain = {
      {"àáâãäåÀÁÂÃÄÅ", 'A'}, {"çÇ", 'C'},         {"èéêëÈÉÊË", 'E'}, {"ìíîïÌÍÎÏ", 'I'},
      {"ñÑ", 'N'},           {"òóôõöÒÓÔÕÖ", 'O'}, {"ùúûüÙÚÛÜ", 'U'}, {"ýÿÝŸ", 'Y'}};
  for (int b = 0x80; b <= 0xFF; ++b) {
    const char c = static_cast<char>(b);
    char expected = c;
    const std::size_t at = Find(kSmall, c);
    if (at != AnsiString::npos) expected = kCapital[at];
    // The loop does not stop at the first match, so each byte must appear in at most one group.
    for (const auto& [letters, base] : plain) {
      if (Find(W(letters), c) != AnsiString::npos) expected = base;
    }
    EXPECT_EQ(ToUpperNonAcc(c), expected) << std::hex << b;
  }
}

// IsCarAnsi accepts exactly the high bytes in anyCase, which includes ¹, ³, ¿, µ and ß.
// IsCarMajAnsi accepts the listed capitals plus ß, ¹, ³, ¿ and µ, so those five count as capitals
// too. ð, þ, š and ž are in kSmall but in neither class, so these classes do not follow the case
// tables.
TEST(CaseCharacters, LetterClassesOverEveryHighByte) {
  const AnsiString anyCase =
      W("àáâãäåçèéêëìíîïñòóôõöùúûüýÿæœßø¹³¿µ"
        "ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝŸÆŒØ");
  const AnsiString capitals = W("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝŸÆŒØß¹³¿µ");
  for (int b = 0x80; b <= 0xFF; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(IsCarAnsi(c), Find(anyCase, c) != AnsiString::npos) << std::hex << b;
    EXPECT_EQ(IsCarMajAnsi(c), Find(capitals, c) != AnsiString::npos) << std::hex << b;
  }
  // ASCII letters fall in the classes by their case; digits and '\0' are in neither.
  EXPECT_TRUE(IsCarAnsi('q'));
  EXPECT_TRUE(IsCarAnsi('Q'));
  EXPECT_FALSE(IsCarAnsi('1'));
  EXPECT_FALSE(IsCarAnsi('\0'));
  EXPECT_TRUE(IsCarMajAnsi('Q'));
  EXPECT_FALSE(IsCarMajAnsi('q'));
  EXPECT_FALSE(IsCarMajAnsi('\0'));
}

// The last argument chooses the style: 2 drops accents and 1 keeps them. Œ has no accent to drop,
// so it stays Œ in both styles, while ÿ becomes Y or Ÿ. The buffer form returns its destination,
// which is wrapped for comparison.
TEST(CaseTexts, UpperCasingKeepsOrDropsAccents) {
  char buffer[32];
  EXPECT_EQ(AnsiString(UpperANSIChaine0(buffer, W("élève").c_str(), 2)), "ELEVE");
  EXPECT_EQ(AnsiString(UpperANSIChaine0(buffer, W("élève").c_str(), 1)), W("ÉLÈVE"));
  EXPECT_EQ(UpperANSIChaineAS(W("Œuvre à Noël, ÿ"), 2), W("ŒUVRE A NOEL, Y"));
  EXPECT_EQ(UpperANSIChaineAS(W("Œuvre à Noël, ÿ"), 1), W("ŒUVRE À NOËL, Ÿ"));
  EXPECT_EQ(UpperANSIChaineAS("", 1), "");
}

// Each byte is upper-cased first and then looked up in the pair table: 'a' becomes 'A' and then
// '1', 'z' becomes '2', and '-' has neither a case nor a pair. The destination is returned, here
// the source buffer itself.
TEST(CaseTexts, UpperChaine0WorksInPlaceWithAnyTable) {
  char text[] = "abc-xyz";
  EXPECT_EQ(UpperChaine0(text, text, "A1Z2"), text);
  EXPECT_STREQ(text, "1BC-XY2");
  char plain[16];
  // A null table means plain upper-casing, a null source gives an empty result, and a null
  // destination makes the function return null.
  EXPECT_STREQ(UpperChaine0(plain, "mixed", nullptr), "MIXED");
  EXPECT_STREQ(UpperChaine0(plain, nullptr, "A1"), "");
  EXPECT_EQ(UpperChaine0(nullptr, "abc", nullptr), nullptr);
  // 'b' is upper-cased to 'B', which the table maps to '2'.
  EXPECT_EQ(UpperAnsiString("abc", "B2"), "A2C");
  EXPECT_EQ(UpperAnsiString("abc", "B"), "ABC");  // an odd last byte has no pair
}

// One row of the parameterised test: the input in UTF-8, the style number, and the expected result
// in UTF-8.
struct LowerCase {
  const char* source;
  int style;
  const char* expected;
};

class LowerChaineTest : public ::testing::TestWithParam<LowerCase> {};

// The buffer is sized to the source plus its terminator, so the buffer form must not make the text
// longer. Both forms must give the same text.
TEST_P(LowerChaineTest, BufferAndStringFormsAgree) {
  const LowerCase& c = GetParam();
  const AnsiString source = W(c.source);
  std::vector<char> buffer(source.size() + 1);
  EXPECT_EQ(AnsiString(LowerChaine0(buffer.data(), source.c_str(), c.style)), W(c.expected));
  EXPECT_EQ(LowerChaineAS(source, c.style), W(c.expected));
}

// Styles 0 and 7 lower-case everything. Style 1 capitalises each word after a blank, hyphen or
// apostrophe. Style 2 differs only on "D'ARC", giving "d'arc". Style 3 leaves small words
// lower-case except at the start ("La Plage de la Mer"). A one-letter text is lower-cased, and
// accented capitals such as É, Ÿ and Œ are kept where they start a word.
INSTANTIATE_TEST_SUITE_P(
    Styles, LowerChaineTest,
    ::testing::Values(LowerCase{"JEAN-PIERRE D'ARC", 1, "Jean-Pierre D'Arc"},
                      LowerCase{"JEAN-PIERRE D'ARC", 2, "Jean-Pierre d'arc"},
                      LowerCase{"JEAN-PIERRE D'ARC", 0, "jean-pierre d'arc"},
                      LowerCase{"JEAN-PIERRE D'ARC", 7, "jean-pierre d'arc"},
                      LowerCase{"ÉLODIE ÉMERY", 1, "Élodie Émery"},
                      LowerCase{"LE SEIGNEUR DES ANNEAUX", 3, "Le Seigneur des Anneaux"},
                      LowerCase{"LA PLAGE DE LA MER", 3, "La Plage de la Mer"},
                      LowerCase{"LA PLAGE DE LA MER", 1, "La Plage De La Mer"},
                      // the last character is capitalised like any other
                      LowerCase{"JEAN-P", 2, "Jean-P"}, LowerCase{"D'A", 1, "D'A"},
                      LowerCase{"RUE DE", 3, "Rue De"},  // a small word needs its blank
                      LowerCase{"A", 1, "a"},            // too short to capitalise
                      LowerCase{"", 1, ""}, LowerCase{"ŸVES ŒUF", 1, "Ÿves Œuf"}));

// Source and destination may be the same buffer, and the destination is returned. A null source
// writes an empty text over "xyz", and a null destination makes the function return null.
TEST(CaseTexts, LowerChaine0HandlesNullAndSameBuffer) {
  char text[] = "MARIE-CLAIRE";
  EXPECT_EQ(LowerChaine0(text, text, 2), text);
  EXPECT_STREQ(text, "Marie-Claire");
  char empty[4] = "xyz";
  EXPECT_STREQ(LowerChaine0(empty, nullptr, 1), "");
  EXPECT_EQ(LowerChaine0(nullptr, "ABC", 1), nullptr);
}

// The function works in place on the text. Style 0 upper-cases keeping accents, style 1 drops
// them, and style 2 applies the given lower-case style ("Jean-René L'Été"). Styles 3 and 9 leave
// this already lower-case text as it was. A null text gives null.
TEST(CaseTexts, ChangeStyleMajMinSelectsTheTransformation) {
  const AnsiString source = W("jean-rené l'été");
  struct Case {
    short style;
    short lowerStyle;
    const char* expected;
  };
  for (const Case& c :
       {Case{0, 0, "JEAN-RENÉ L'ÉTÉ"}, Case{1, 0, "JEAN-RENE L'ETE"}, Case{2, 1, "Jean-René L'Été"},
        Case{3, 1, "jean-rené l'été"}, Case{9, 1, "jean-rené l'été"}}) {
    AnsiString text = source;
    ChangeStyleMajMin(text.data(), c.style, c.lowerStyle);
    EXPECT_EQ(text, W(c.expected)) << c.style;
  }
  EXPECT_EQ(ChangeStyleMajMin(nullptr, 0, 0), nullptr);
}

// The result is the length of a listed small word at the start of the text plus the blank after
// it: "de " gives 3, "des " gives 4, and "à " gives 2 because à is one byte. An unlisted word, a
// missing blank, a different case, an empty text or null gives 0.
TEST(CaseWords, PetitsMotsMeasuresTheSmallWordAndItsBlank) {
  EXPECT_EQ(PetitsMots("de la mer"), 3);
  EXPECT_EQ(PetitsMots("des champs"), 4);
  EXPECT_EQ(PetitsMots(W("à la mer").c_str()), 2);
  EXPECT_EQ(PetitsMots("dextre"), 0);
  EXPECT_EQ(PetitsMots("de"), 0);     // no blank after it
  EXPECT_EQ(PetitsMots("De la"), 0);  // compared exactly
  EXPECT_EQ(PetitsMots(""), 0);
  EXPECT_EQ(PetitsMots(nullptr), 0);
}

// Both lists must be non-empty, hold no double blanks, and already be lower-case, so lower-casing
// them with style 0 changes nothing.
TEST(CaseWords, WordListsAreBlankSeparatedLowerCaseFrenchWords) {
  for (const AnsiString& list : {RetournePetitsMots(), RetourneToutesParticules()}) {
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.find("  "), AnsiString::npos);
    EXPECT_EQ(LowerChaineAS(list, 0), list);
  }
  // Padding with blanks lets " de " match a whole word, including one at the very start or end of
  // the list.
  EXPECT_NE((" " + RetournePetitsMots() + " ").find(" de "), AnsiString::npos);
  EXPECT_NE((" " + RetourneToutesParticules() + " ").find(" von "), AnsiString::npos);
}

// SansBlanc removes tabs, blanks, CR and LF. In these inputs NettoieCar upper-cases, drops
// accents, and removes hyphens, apostrophes, blanks and underscores ("Saint-Étienne l'Été" gives
// "SAINTETIENNELETE"). An empty key stays empty.
TEST(CaseKeys, SansBlancAndNettoieCar) {
  EXPECT_EQ(SansBlanc("\t a b  c \r\n"), "abc");
  EXPECT_EQ(SansBlanc(""), "");
  AnsiString key = W("Saint-Étienne l'Été");
  NettoieCar(key);
  EXPECT_EQ(key, "SAINTETIENNELETE");
  AnsiString underscored = W("mont_blanc - ça");
  NettoieCar(underscored);
  EXPECT_EQ(underscored, "MONTBLANCCA");
  AnsiString empty;
  NettoieCar(empty);
  EXPECT_EQ(empty, "");
}

// Each pair converts one byte in each direction, for example é to OEM 0x82 and back, so the two
// functions are inverse on these bytes.
TEST(CaseOem, KnownDosCodePagePairs) {
  const std::vector<std::pair<const char*, unsigned char>> pairs = {
      {"é", 0x82}, {"à", 0x85}, {"ç", 0x87}, {"É", 0x90}, {"Ç", 0x80}, {"ü", 0x81},
      {"ñ", 0xA4}, {"£", 0x9C}, {"°", 0xF8}, {"µ", 0xE6}, {"ÿ", 0x98}, {"Ø", 0x9D}};
  for (const auto& [ansi, oem] : pairs) {
    const AnsiString oemText(1, static_cast<char>(oem));
    EXPECT_EQ(Ansi2Oem(W(ansi)), oemText) << ansi;
    EXPECT_EQ(Oem2Ansi(oemText), W(ansi)) << ansi;
  }
  // OEM 0xE7 stands twice in the table: the first occurrence wins.
  EXPECT_EQ(Oem2Ansi(AnsiString("\xE7")), "\x9F");
  // Bytes 0x9F and 0xDE both convert forward to 0xE7, while 0xE7 converts back to 0x9F, so 0xDE
  // cannot survive a round trip.
  EXPECT_EQ(Ansi2Oem(AnsiString("\x9F")), "\xE7");
  EXPECT_EQ(Ansi2Oem(AnsiString("\xDE")), "\xE7");
}

// Bytes the table does not hold come back unchanged and are skipped. Every converted byte except
// 0xDE must survive the round trip.
TEST(CaseOem, EveryHighByteRoundTripsWhenTheTableHoldsIt) {
  int converted = 0;
  for (int b = 0x80; b <= 0xFF; ++b) {
    const AnsiString ansi(1, static_cast<char>(b));
    const AnsiString oem = Ansi2Oem(ansi);
    if (oem == ansi) continue;
    ++converted;
    if (b == 0xDE) continue;  // shares OEM 0xE7 with 0x9F
    EXPECT_EQ(Oem2Ansi(oem), ansi) << std::hex << b;
  }
  // The number of converted bytes is fixed at 69, so adding or removing a table entry makes this
  // test fail.
  EXPECT_EQ(converted, 69);
  EXPECT_EQ(Ansi2Oem(AnsiString("plain ASCII 0-9")), "plain ASCII 0-9");
}

// Two OEM 0x82 bytes around 't' read as "été" after converting in place, and converting back
// restores the original bytes. A null source gives an empty destination, and a null destination
// gives null.
TEST(CaseOem, BufferFormsConvertInPlaceAndTolerateNull) {
  char text[] = "\x82t\x82";
  EXPECT_EQ(Oem2Ansi(text, text), text);
  EXPECT_EQ(AnsiString(text), W("été"));
  char back[8];
  EXPECT_STREQ(Ansi2Oem(text, back), "\x82t\x82");
  EXPECT_STREQ(Ansi2Oem(nullptr, back), "");
  EXPECT_EQ(Oem2Ansi("abc", nullptr), nullptr);
  // A long text goes through the heap copy.
  const AnsiString longText(300, '\x85');
  std::vector<char> out(longText.size() + 1);
  Oem2Ansi(longText.c_str(), out.data());
  EXPECT_EQ(AnsiString(out.data()), AnsiString(300, C("à")));
}

// In ANSEL the diacritic byte comes before its base letter, so \xE2 followed by 'e' reads as é.
// The literals are split so that 'e' is not taken as another hex digit of the escape.
TEST(CaseAnsel, DocumentedExamples) {
  EXPECT_EQ(Ansel2Ansi("\xE2"
                       "e"),
            W("é"));
  EXPECT_EQ(Ansi2Ansel(W("é")),
            "\xE2"
            "e");
  EXPECT_EQ(Ansi2Ansel(W("Noël à Zoé")),
            "No\xE8"
            "el \xE1"
            "a Zo\xE2"
            "e");
  EXPECT_EQ(Ansel2Ansi("No\xE8"
                       "el \xE1"
                       "a Zo\xE2"
                       "e"),
            W("Noël à Zoé"));
}

// Every listed letter must take a different ANSEL form and convert back, both alone and between
// 'x' and 'y'. This covers a diacritic pair as the only, the first and a middle part of a text.
TEST(CaseAnsel, EveryConvertibleLetterRoundTripsInAnyPosition) {
  const AnsiString letters = W("àèìòùÀÈÌÒÙáéíóúýÁÉÍÓÚÝâêîôûÂÊÎÔÛãõñÃÕÑäëïöüÿÄËÏÖÜŸåÅçÇØøºÆŒæœ£ß");
  for (const char letter : letters) {
    const AnsiString alone(1, letter);
    // Masking with 0xFF prints the signed char as an unsigned byte in hex.
    EXPECT_NE(Ansi2Ansel(alone), alone) << std::hex << (letter & 0xFF);
    EXPECT_EQ(Ansel2Ansi(Ansi2Ansel(alone)), alone) << std::hex << (letter & 0xFF);
    const AnsiString inside = "x" + alone + "y";
    EXPECT_EQ(Ansel2Ansi(Ansi2Ansel(inside)), inside) << std::hex << (letter & 0xFF);
  }
}

// A diacritic before a letter without an accented form, or at the end of the text, is left as it
// was. Single-byte forms such as \xA5, \xCF and \xB9 convert even at the last position, as the
// expectations show.
TEST(CaseAnsel, UnconvertibleBytesAndEdges) {
  // A diacritic before a letter without accented form stays as it was.
  EXPECT_EQ(Ansel2Ansi("\xE2x"), "\xE2x");
  EXPECT_EQ(Ansel2Ansi("\xEA"
                       "e"),
            "\xEA"
            "e");
  // A diacritic with nothing after it stays.
  EXPECT_EQ(Ansel2Ansi("a\xE2"), "a\xE2");
  // Single-byte letters convert, the last position included.
  EXPECT_EQ(Ansel2Ansi("\xA5tienne \xCF"), W("Ætienne ß"));
  EXPECT_EQ(Ansel2Ansi("\xB9"), W("£"));
  EXPECT_EQ(Ansel2Ansi(""), "");
  EXPECT_EQ(Ansi2Ansel(""), "");
  // Windows-1252 bytes without ANSEL form pass unchanged.
  EXPECT_EQ(Ansi2Ansel(W("þ€")), W("þ€"));
}

}  // namespace
