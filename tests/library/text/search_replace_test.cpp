// The anchored search-and-replace of a bounded buffer.
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/text/Bo_chn1.h"

namespace {

TEST(SearchReplace, TheFlagsSayWhereTheMatchMayStand) {
  struct Case {
    const char* text;
    const char* find;
    bool before;
    bool after;
    bool replaced;
    const char* expected;
  };
  // A true flag lets other text stand on that side of the match: with both false the match must be
  // the whole text, as "a" in "a". In "abcb" only the first "b" is replaced, and an empty search
  // text never replaces.
  for (const Case& c :
       {Case{"abc", "a", false, true, true, "xbc"}, Case{"abc", "a", false, false, false, "abc"},
        Case{"a", "a", false, false, true, "x"}, Case{"abc", "c", false, true, false, "abc"},
        Case{"abc", "c", true, false, true, "abx"}, Case{"abc", "a", true, false, false, "abc"},
        Case{"abcb", "b", true, true, true, "axcb"}, Case{"abc", "z", true, true, false, "abc"},
        Case{"abc", "", true, true, false, "abc"}, Case{"", "", false, false, false, ""}}) {
    char buffer[10];
    std::strcpy(buffer, c.text);
    // The size passed is the full 10 bytes of the array, so every expected result fits.
    EXPECT_EQ(SearchReplace(buffer, 10, c.find, "x", c.before, c.after), c.replaced)
        << c.text << " " << c.find << " " << c.before << c.after;
    EXPECT_STREQ(buffer, c.expected);
  }
}

TEST(SearchReplace, TheResultIsCutToTheBuffer) {
  std::vector<char> buffer(5);
  std::strcpy(buffer.data(), "ab");
  // "a" plus "123456" would need 7 characters, so it is cut to 4 to leave room for the terminator
  // in the 5 bytes.
  EXPECT_TRUE(SearchReplace(buffer.data(), 5, "b", "123456", true, true));
  EXPECT_STREQ(buffer.data(), "a123");
  char one[1] = "";
  // With a size of 0 and an empty search text, the call reports no replacement.
  EXPECT_FALSE(SearchReplace(one, 0, "", "x", false, false));
}

TEST(SearchReplace, BuffersAbove1000AreRefused) {
  char buffer[8] = "abc";
  try {
    // A size above 1000 raises std::runtime_error with the text checked below, and the buffer
    // stays as it was.
    SearchReplace(buffer, 1001, "a", "x", true, true);
    FAIL() << "no error raised";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Max>1000 !");
  }
  EXPECT_STREQ(buffer, "abc");
  std::vector<char> largest(1000, '\0');
  std::strcpy(largest.data(), "abc");
  // 1000 itself is still accepted.
  EXPECT_TRUE(SearchReplace(largest.data(), 1000, "a", "x", true, true));
}

}  // namespace
