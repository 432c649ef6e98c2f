// Text forms of integer and boolean vectors and of key/value maps.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "library/text/Bo_chn1.h"

namespace {

using Map = std::map<AnsiString, AnsiString>;

TEST(ValueFormsIntVect, CompressJoinsWithoutOuterSeparators) {
  // The separator goes only between elements, so one element gives no separator.
  EXPECT_EQ(CompressIntVect({1, 2, 3}, u","), u"1,2,3");
  EXPECT_EQ(CompressIntVect({}, u","), u"");
  EXPECT_EQ(CompressIntVect({-7}, u","), u"-7");
  EXPECT_EQ(CompressIntVect({INT_MIN, 0, INT_MAX}, u" | "), u"-2147483648 | 0 | 2147483647");
}

TEST(ValueFormsIntVect, DecompressReadsBack) {
  EXPECT_TRUE(DecompressIntVect(u"", u",").empty());
  EXPECT_EQ(DecompressIntVect(u"1,2,3", u","), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(DecompressIntVect(u"42", u","), (std::vector<int>{42}));
  const std::vector<int> values = {INT_MIN, -1, 0, 5, INT_MAX};
  // The round trip holds for the int extremes and for a separator of two characters.
  EXPECT_EQ(DecompressIntVect(CompressIntVect(values, u"::"), u"::"), values);
  // An empty separator never matches: the whole text is the one element.
  EXPECT_EQ(DecompressIntVect(u"12", u""), (std::vector<int>{12}));
}

TEST(ValueFormsIntVect, DecompressRaisesOnBadElements) {
  // Any empty element raises, including one after a final separator.
  EXPECT_THROW(DecompressIntVect(u"1,,3", u","), EConvertError);
  EXPECT_THROW(DecompressIntVect(u"1,2,", u","), EConvertError);  // empty last element
  EXPECT_THROW(DecompressIntVect(u",1", u","), EConvertError);
  EXPECT_THROW(DecompressIntVect(u"1,x", u","), EConvertError);
  EXPECT_THROW(DecompressIntVect(u"1,\u0662", u","), EConvertError);  // Arabic-Indic two
  // With a separator that never occurs, the whole text is one element, and "1,2" is not an
  // integer.
  EXPECT_THROW(DecompressIntVect(u"1,2", u";"), EConvertError);
}

TEST(ValueFormsBoolVect, RoundTripAndStrictTrue) {
  const std::vector<bool> values = {true, false, false, true};
  EXPECT_EQ(CompressBoolVect(values, u";"), u"true;false;false;true");
  EXPECT_EQ(DecompressBoolVect(u"true;false;false;true", u";"), values);
  EXPECT_EQ(CompressBoolVect({}, u";"), u"");
  EXPECT_TRUE(DecompressBoolVect(u"", u";").empty());
  // Only the exact text "true" reads as true. Capitals, "1" and a trailing blank all read as
  // false.
  EXPECT_EQ(DecompressBoolVect(u"TRUE;True;1;true ;true", u";"),
            (std::vector<bool>{false, false, false, false, true}));
  // A final separator gives one more (false) element.
  EXPECT_EQ(DecompressBoolVect(u"true;", u";"), (std::vector<bool>{true, false}));
}

TEST(ValueFormsTextMas, GetWritesOneLinePerPairInKeyOrder) {
  // Each pair becomes "key value\n" in the map's key order, and an empty value still leaves its
  // blank.
  EXPECT_EQ(GetTextMas(Map{{"b", "x y"}, {"a", "1"}, {"c", ""}}), "a 1\nb x y\nc \n");
  EXPECT_EQ(GetTextMas(Map{}), "");
}

TEST(ValueFormsTextMas, SetSplitsLinesIntoKeyAndValue) {
  Map map{{"old", "gone"}};
  // The map is cleared before reading, so "old" is gone. Runs of blanks inside the value shrink to
  // one.
  SetTextMas(map, "a 1\nb  x   y\n");
  EXPECT_EQ(map, (Map{{"a", "1"}, {"b", "x y"}}));

  // On a repeated key, the first line wins.
  SetTextMas(map, "a first\na second\n");
  EXPECT_EQ(map, (Map{{"a", "first"}}));

  // Tabs count as blanks, '\r' and blank lines are dropped, a key alone gets "", and a last line
  // without '\n' is still read.
  SetTextMas(map, "\t key\tvalue\twith tabs \r\n\n   \nlonely\r\nlast line");
  EXPECT_EQ(map, (Map{{"key", "value with tabs"}, {"lonely", ""}, {"last", "line"}}));

  SetTextMas(map, "");
  EXPECT_TRUE(map.empty());
}

TEST(ValueFormsTextMas, RoundTrip) {
  const Map original{{"Langue", "FR"}, {"Taille", "10 20 30"}, {"Z", "\xE9t\xE9"}};
  Map read;
  SetTextMas(read, GetTextMas(original));
  EXPECT_EQ(read, original);
}

TEST(ValueFormsTextMas, KeyAndValueAreCutAt300Characters) {
  const AnsiString longKey(310, 'k');
  const AnsiString longValue(310, 'v');
  Map map;
  // Both key and value are cut to 300 characters. The second line's key equals the cut first key,
  // so the first pair wins and the map holds one entry.
  SetTextMas(map, longKey + " " + longValue + "\n" + AnsiString(300, 'k') + " other\n");
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.begin()->first, AnsiString(300, 'k'));
  EXPECT_EQ(map.begin()->second, AnsiString(300, 'v'));
}

}  // namespace
