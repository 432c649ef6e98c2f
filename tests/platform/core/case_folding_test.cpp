// The one case-folding rule of paths, INI files and the registry.
#include <gtest/gtest.h>

#include "platform/core/CaseFolding.h"

namespace {

using quarvel::platform::FoldCase;
using quarvel::platform::FoldCaseUtf8;
using quarvel::platform::SameTextIgnoringCase;

struct FoldedUnit {
  char16_t unit;
  char16_t folded;
};

TEST(CaseFolding, FoldsLettersOfTheCoveredScripts) {
  const FoldedUnit cases[] = {
      {u'A', u'a'},           {u'Z', u'z'},           {u'a', u'a'},
      {u'@', u'@'},           {u'[', u'['},           {u'\u00C9', u'\u00E9'},  // É
      {u'\u00E9', u'\u00E9'}, {u'\u00D7', u'\u00D7'},  // multiplication sign is no letter
      {u'\u00DF', u'\u00DF'}, {u'\u00DE', u'\u00FE'},  // ß has no capital here; Þ
      {u'\u0178', u'\u00FF'},                          // Ÿ pairs with ÿ across blocks
      {u'\u0100', u'\u0101'}, {u'\u0139', u'\u013A'}, {u'\u0152', u'\u0153'},  // Ā Ĺ Œ
      {u'\u017D', u'\u017E'},                                                  // Ž
      {u'\u0391', u'\u03B1'}, {u'\u03A3', u'\u03C3'}, {u'\u03A2', u'\u03A2'},  // Α Σ, no letter
      {u'\u0410', u'\u0430'}, {u'\u042F', u'\u044F'}, {u'\u0401', u'\u0451'},  // А Я Ё
      {u'\u0130', u'\u0130'}, {u'\u0131', u'\u0131'},  // İ and ı stay themselves
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoldCase(c.unit), c.folded) << std::hex << static_cast<int>(c.unit);
  }
}

struct SamePair {
  const char16_t* a;
  const char16_t* b;
  bool same;
};

TEST(CaseFolding, ComparesTextsIgnoringCase) {
  const SamePair cases[] = {
      {u"Program Files", u"PROGRAM FILES", true},
      {u"\u00C9t\u00E9", u"\u00E9T\u00C9", true},
      {u"\u0394\u03B5\u03BB\u03C4\u03B1", u"\u03B4\u0395\u039B\u03A4\u0391", true},
      {u"\u041F\u0430\u043F\u043A\u0430", u"\u043F\u0410\u041F\u041A\u0410", true},
      {u"\u0130", u"i", false},
      {u"\u0130", u"I", false},
      {u"\u0131", u"i", false},
      {u"\u0131", u"I", false},
      {u"\u0130", u"\u0131", false},
      {u"abc", u"abcd", false},
      {u"e", u"\u00E9", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameTextIgnoringCase(c.a, c.b), c.same)
        << quarvel::UnicodeToUtf8(c.a) << " / " << quarvel::UnicodeToUtf8(c.b);
  }
}

TEST(CaseFolding, Utf8FormFollowsTheSameRule) {
  EXPECT_EQ(FoldCaseUtf8("ReadMe.TXT"), "readme.txt");
  EXPECT_EQ(FoldCaseUtf8("\xC3\x89t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");  // Été
  EXPECT_EQ(FoldCaseUtf8("\xC4\xB0I"), "\xC4\xB0i");                  // İ kept, I folded
  // Names that are no UTF-8 keep their other bytes: two of them never share a key.
  EXPECT_EQ(FoldCaseUtf8("A\xC9"), "a\xC9");
  EXPECT_NE(FoldCaseUtf8("\xC9"), FoldCaseUtf8("\xE9"));
}

}  // namespace
