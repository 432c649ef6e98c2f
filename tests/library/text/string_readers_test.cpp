// General string operations: tests and conversions, file readers, ordinals, words and cutting.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "library/text/Bo_chn1.h"
#include "library/text/TextResources.h"
#include "platform/core/Errors.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::TextResource;
using quarvel::test::HermeticTest;
using quarvel::test::HostExists;
using quarvel::test::WriteFile;

// --- Tests and conversions --------------------------------------------------------------------

TEST(LtoA, DecimalTextOfLongs) {
  char buffer[24];
  EXPECT_STREQ(LtoA(0, buffer), "0");
  EXPECT_STREQ(LtoA(-42, buffer), "-42");
  // LONG_MAX here has 19 digits, so it fits in 24 bytes with the sign position and terminator.
  EXPECT_STREQ(LtoA(9223372036854775807L, buffer), "9223372036854775807");
}

TEST(DigitTests, CharactersTextsAndAllowedExtras) {
  EXPECT_TRUE(IsCharNum('0'));
  EXPECT_TRUE(IsCharNum('9'));
  EXPECT_FALSE(IsCharNum('a'));
  EXPECT_FALSE(IsCharNum('\xB2'));  // superscript two is no decimal digit
  EXPECT_TRUE(IsChnNum("0123"));
  EXPECT_FALSE(IsChnNum(""));
  EXPECT_FALSE(IsChnNum("12a"));
  EXPECT_FALSE(IsChnNum("-1"));
  // Unlike IsChnNum, the empty text passes here. The second argument is one extra character to
  // allow, and '\0' allows none.
  EXPECT_TRUE(UniquementChiffre("", '\0'));
  EXPECT_TRUE(UniquementChiffre("123", '\0'));
  EXPECT_FALSE(UniquementChiffre("1.5", '\0'));
  EXPECT_TRUE(UniquementChiffre("1.5", '.'));
  EXPECT_FALSE(UniquementChiffre("1,5", '.'));
}

TEST(ExisteControl, LooksOnlyAtTheFirstCharacters) {
  // The tab stands at index 2, so it is seen only when the count reaches 3.
  EXPECT_TRUE(ExisteControl("ab\tc", 3));
  EXPECT_FALSE(ExisteControl("ab\tc", 2));
  EXPECT_FALSE(ExisteControl("abc", 100));  // stops at the terminator
  // DEL counts as a control character, while bytes above it do not.
  EXPECT_TRUE(ExisteControl("a\x7F", 2));
  EXPECT_FALSE(ExisteControl("\xE9t\xE9", 3));
}

TEST(LieuVideAndReverseKeys, Facts) {
  // The empty text and a text of only dots both count as empty.
  EXPECT_TRUE(LieuVide(""));
  EXPECT_TRUE(LieuVide("..."));
  EXPECT_FALSE(LieuVide(".a."));
  EXPECT_EQ(ChaineOrdreInverse("AZ09"), "ZA90");
  EXPECT_EQ(ChaineOrdreInverse("Ab-5"), "Z~~4");
  EXPECT_LT(ChaineOrdreInverse("B"), ChaineOrdreInverse("A"));
}

TEST(FileNames, IncorrectAndCorrectNames) {
  struct Case {
    const char* name;
    int incorrect;
    bool correct;
  };
  // The codes of NomFichierIncorrect do not follow NomFichierCorrect: "a\\b" gives -1 like
  // "doc.txt" yet is not a correct name. The second argument changes nothing for these names, and
  // empty or null gives -3.
  for (const Case& c : {Case{"doc.txt", -1, true}, Case{"", -3, false}, Case{"doc", 0, true},
                        Case{"a+b", -1, true}, Case{"a,b", -1, true}, Case{"a?b", 0, false},
                        Case{"a\\b", -1, false}, Case{"a|b", 0, false}, Case{"a<b", 0, false}}) {
    EXPECT_EQ(NomFichierIncorrect(c.name, false), c.incorrect) << c.name;
    EXPECT_EQ(NomFichierIncorrect(c.name, true), c.incorrect) << c.name;
    UnicodeString name = quarvel::AnsiToUnicode(c.name);
    EXPECT_EQ(NomFichierCorrect(name), c.correct) << c.name;
  }
  EXPECT_EQ(NomFichierIncorrect(nullptr, false), -3);
}

TEST(ExtraitRectCommande, ReadsLeftRightTopBottom) {
  // The numbers are read in the order Left, Right, Top, Bottom.
  const TRect rect = ExtraitRectCommande("10,200,30,400");
  EXPECT_EQ(rect.Left, 10);
  EXPECT_EQ(rect.Right, 200);
  EXPECT_EQ(rect.Top, 30);
  EXPECT_EQ(rect.Bottom, 400);
  // A missing or empty field reads as 0, and a leading blank is accepted.
  const TRect partial = ExtraitRectCommande(" -5,,7");
  EXPECT_EQ(partial.Left, -5);
  EXPECT_EQ(partial.Right, 0);
  EXPECT_EQ(partial.Top, 7);
  EXPECT_EQ(partial.Bottom, 0);
  const TRect none = ExtraitRectCommande("");
  EXPECT_EQ(none.Left, 0);
  EXPECT_EQ(none.Bottom, 0);
}

TEST(ExtraitRectCommande, NonNumbersRaiseTheConversionError) {
  for (const char* text : {"1,x,3,4", "1,2,3,4.5", "1,2,3,99999999999", "1,2,3,--4"}) {
    EXPECT_THROW(ExtraitRectCommande(text), EConvertError) << text;
  }
}

// --- Files ------------------------------------------------------------------------------------

class FileTextsTest : public HermeticTest {
 protected:
  // TMPDIR points into the test's own root so that temporary files land in tmp_. The old value is
  // kept for TearDown.
  void SetUp() override {
    HermeticTest::SetUp();
    if (const char* old = std::getenv("TMPDIR")) savedTmp_ = old;
    tmp_ = root() + "/tmp";
    quarvel::test::MakeDirs(tmp_);
    ::setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override {
    // An unset TMPDIR and an empty one are both put back as unset.
    if (savedTmp_.empty()) {
      ::unsetenv("TMPDIR");
    } else {
      ::setenv("TMPDIR", savedTmp_.c_str(), 1);
    }
    HermeticTest::TearDown();
  }

  std::string tmp_;

 private:
  std::string savedTmp_;
};

TEST_F(FileTextsTest, ReadFirstLineStopsAtTheLineEndAndAt99Characters) {
  // Reading stops at "\r\n", and the non-ASCII bytes of the line come back as written.
  WriteFile(root() + "/lines.txt", "premi\xC3\xA8re\r\nseconde\n");
  WriteFile(root() + "/long.txt", std::string(150, 'x'));
  WriteFile(root() + "/empty.txt", "");
  EXPECT_EQ(ReadFirstLine(Win(root() + "/lines.txt")), "premi\xC3\xA8re");
  // A line longer than 99 characters is cut to 99.
  EXPECT_EQ(ReadFirstLine(Win(root() + "/long.txt")), std::string(99, 'x'));
  EXPECT_EQ(ReadFirstLine(Win(root() + "/empty.txt")), "");
  EXPECT_EQ(ReadFirstLine(Win(root() + "/missing.txt")), "");
  // A missing file, a folder or an empty name each give "".
  EXPECT_EQ(ReadFirstLine(Win(root())), "");
  EXPECT_EQ(ReadFirstLine(""), "");
}

TEST_F(FileTextsTest, GetTempFileNameCreatesNewFilesInTheTemporaryFolder) {
  // The prefix is cut to 3 characters.
  const AnsiString first = GetTempFileNameA("fmx-long");
  const AnsiString second = GetTempFileNameA("fmx-long");
  const AnsiString folder = Win(tmp_) + "\\";
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  for (const AnsiString& name : {first, second}) {
    ASSERT_EQ(name.substr(0, folder.size()), folder);
    const AnsiString file = name.substr(folder.size());
    // The file name is the 3-character prefix, 4 further characters and ".TMP".
    EXPECT_EQ(file.size(), 3u + 4u + 4u) << file;
    EXPECT_EQ(file.substr(0, 3), "fmx");
    EXPECT_EQ(file.substr(7), ".TMP");
    const std::string host = tmp_ + "/" + file;
    ASSERT_TRUE(HostExists(host));
    // Each file is created on the spot and left empty.
    struct stat info {};
    ASSERT_EQ(::stat(host.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 077, 0u);  // nobody else may read what the caller writes there
  }
}

TEST_F(FileTextsTest, GetTempFileNameKeepsThePrefixInsideTheFolder) {
  // Backslash and slash are dropped from the prefix, so "..\\/x" gives "..x" and the file stays
  // inside the folder.
  const AnsiString name = GetTempFileNameA("..\\/x");
  const AnsiString folder = Win(tmp_) + "\\";
  ASSERT_EQ(name.substr(0, folder.size()), folder);
  EXPECT_EQ(name.substr(folder.size(), 3), "..x");
  EXPECT_EQ(name.find('\\', folder.size()), AnsiString::npos);
  const AnsiString bare = GetTempFileNameA(nullptr);
  // A null prefix leaves only the 4 characters and ".TMP", 8 in all.
  EXPECT_EQ(bare.size(), folder.size() + 8);
}

TEST_F(FileTextsTest, GetTempFileNameFailsCleanlyWithoutATemporaryFolder) {
  ::setenv("TMPDIR", (root() + "/nowhere").c_str(), 1);
  // When TMPDIR names a folder that does not exist, the result is "".
  EXPECT_EQ(GetTempFileNameA("fmx"), "");
}

TEST(DeletePrefixCrypt, DropsTwoCharactersOfTheFileName) {
  // The first two characters after the last '\\', '/' or ':' are dropped. "C:x" loses its single
  // character, and a trailing separator leaves nothing to drop.
  EXPECT_EQ(DeletePrefixCrypt(u"C:\\img\\~cphoto.jpg"), u"C:\\img\\photo.jpg");
  EXPECT_EQ(DeletePrefixCrypt(u"C:/img/xyz"), u"C:/img/z");
  EXPECT_EQ(DeletePrefixCrypt(u"abcd"), u"cd");
  EXPECT_EQ(DeletePrefixCrypt(u"C:x"), u"C:");
  EXPECT_EQ(DeletePrefixCrypt(u"C:\\img\\"), u"C:\\img\\");
}

// --- Ordinals ---------------------------------------------------------------------------------

TEST(Ordinals, NumbersWithSuffixes) {
  // Each pair of checks pins both the resource text and the literal suffix. Only 1 takes a suffix
  // that depends on the flag, and 21 takes the same suffix as 2.
  EXPECT_EQ(RangNum(1, true), "1" + TextResource(1990));
  EXPECT_EQ(RangNum(1, false), "1" + TextResource(1991));
  EXPECT_EQ(RangNum(2, true), "2" + TextResource(1992));
  EXPECT_EQ(RangNum(21, false), "21" + TextResource(1992));
  EXPECT_EQ(RangNum(1, false), "1er");
  EXPECT_EQ(RangNum(1, true), "1re");
  EXPECT_EQ(RangNum(12, false), "12e");
}

// The second flag capitalises the word and the third chooses between the two forms of 1. Past 30,
// or for a negative number, the digits are followed by "e".
TEST(Ordinals, WordsUpToThirtyThenNumbers) {
  EXPECT_EQ(RangChn(1, false, false), "premier");
  EXPECT_EQ(RangChn(1, false, true), "premi\xE8re");
  EXPECT_EQ(RangChn(1, true, true), "Premi\xE8re");
  EXPECT_EQ(RangChn(2, false, true), "deuxi\xE8me");
  EXPECT_EQ(RangChn(21, true, false), "Vingt et uni\xE8me");
  EXPECT_EQ(RangChn(30, false, false), "trenti\xE8me");
  EXPECT_EQ(RangChn(31, true, false), "31e");
  EXPECT_EQ(RangChn(-4, false, false), "-4e");
  // The words for 0 to 30 come from resources 1999 to 2029.
  for (int n = 0; n <= 30; ++n)
    EXPECT_FALSE(TextResource(1999 + n).empty()) << n;
}

TEST(Ordinals, ChargeChnRangStyles) {
  // Style 0 gives RangNum(n, true), 1 the bare number and 2 RangChn(n, false, true). Any other
  // style gives "".
  EXPECT_EQ(ChargeChnRang(1, 0), RangNum(1, true));
  EXPECT_EQ(ChargeChnRang(7, 1), "7");
  EXPECT_EQ(ChargeChnRang(1, 2), RangChn(1, false, true));
  EXPECT_EQ(ChargeChnRang(1, 3), "");
  EXPECT_EQ(ChargeChnRang(1, -1), "");
}

// --- Words and cutting ------------------------------------------------------------------------

TEST(AbregeChn, CutsAtAConsonantWithinTheLimit) {
  struct Case {
    const char* text;
    int max;
    const char* expected;
  };
  // When the text is longer than the limit, the cut keeps a point inside the limit where it can,
  // as "Bibl." in 5. It falls back to a word end, as "Rue" in 3, or to a bare first letter when
  // the limit is 1.
  for (const Case& c :
       {Case{"Biblioth\xE8que", 5, "Bibl."}, Case{"Rue de la Paix", 3, "Rue"},
        Case{"court", 5, "court"}, Case{"court", 9, "court"}, Case{"Rue de", 4, "Rue"},
        // Never longer than the limit: the point needs its own place.
        Case{"Biblioth\xE8que", 4, "Bib."}, Case{"aeiou", 3, "a."}, Case{"", 0, ""},
        Case{"Bonjour", 1, "B"}, Case{"Bonjour", 0, ""}, Case{"ab-cdef", 4, "ab-"}}) {
    const AnsiString result = AbregeChn(c.text, c.max);
    EXPECT_EQ(result, c.expected) << c.text << " in " << c.max;
    if (c.max >= 2) {
      EXPECT_LE(result.size(), static_cast<std::size_t>(c.max));
    }
  }
}

TEST(TronconneChaine, CutsAtTheLastSeparatorWithinTheLimit) {
  struct Case {
    const char* text;
    unsigned max;
    const char* head;
    const char* tail;
  };
  // The cut falls at the last ';' within max characters, and the ';' itself goes to neither part.
  // A ';' at position 0, or none at all, gives a hard cut at max.
  for (const Case& c : {Case{"abcdef", 3, "abc", "def"}, Case{"ab;cdef", 4, "ab", "cdef"},
                        Case{"a;b;cdef", 4, "a;b", "cdef"}, Case{";abcdef", 3, ";ab", "cdef"},
                        Case{"abc;def", 3, "abc", "def"}}) {
    char head[16];
    char tail[16] = "untouched";
    // The returned pointer is the tail.
    EXPECT_STREQ(TronconneChaine(c.text, head, tail, c.max, ';'), c.tail) << c.text;
    EXPECT_STREQ(head, c.head) << c.text;
  }
  char head[16];
  char tail[16] = "untouched";
  // A text that fits is returned as the head, and the tail is left untouched.
  EXPECT_EQ(TronconneChaine("abc", head, tail, 3, ';'), head);
  EXPECT_STREQ(head, "abc");
  EXPECT_STREQ(tail, "untouched");
}

TEST(EnlevePetitsMots, RemovesWholeWordsOnly) {
  struct Case {
    const char* text;
    const char* words;
    char sep;
    int maxWord;
    const char* expected;
  };
  // Only whole words of the list are removed, and case counts. Blanks still split the text when
  // the list uses ','. Leftover blanks are reduced to single ones inside and trimmed at the ends.
  for (const Case& c :
       {Case{"le chat de la voisine", "le la de", ' ', 0, "chat voisine"},
        Case{"la la la", "la", ' ', 0, ""}, Case{"lait  de  vache", "la,de", ',', 0, "lait vache"},
        Case{"  des  bles ", "de", ' ', 0, "des bles"}, Case{"", "le", ' ', 0, ""},
        // Words of the list are cut to maxWord characters before they are looked for.
        Case{"du dur", "dure", ' ', 3, "du"}, Case{"Le chat", "le", ' ', 0, "Le chat"}}) {
    std::vector<char> buffer(std::strlen(c.text) + 1);  // the result never grows
    std::memcpy(buffer.data(), c.text, buffer.size());
    EXPECT_STREQ(EnlevePetitsMots(buffer.data(), c.words, c.sep, c.maxWord), c.expected) << c.text;
  }
}

TEST(EnleveCarParasite, BlanksStrayCharactersThenRemovesWords) {
  char text[] = "l'\xE9t\xE9, c'est 42 % chaud!";
  // Characters outside letters, digits and the kept set are blanked, and so are digit runs here,
  // as "42" shows. The listed words are then removed and the blanks tidied.
  EXPECT_STREQ(EnleveCarParasite(text, "'", "c'est", 0, ' '), "l'\xE9t\xE9 chaud");
  char kept[] = "a-b_c";
  // '-' is in the kept set and stays, while '_' is not and becomes a blank.
  EXPECT_STREQ(EnleveCarParasite(kept, "-", "x", 0, ' '), "a-b c");
}

}  // namespace
