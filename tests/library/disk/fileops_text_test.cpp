// Path text helpers of the file operations.
#include <gtest/gtest.h>

#include "library/disk/Bo_disk.h"
#include "tests/support/TestSupport.h"

namespace {

// Each case runs in both the `AnsiString` and the `UnicodeString` form. Only backslashes are
// stripped, a leading '/' stays, and a string of backslashes only becomes empty.
TEST(RemoveFrontBackslash, StripsLeadingBackslashesOnlyInBothForms) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\\\\server\\share", "server\\share"},
      {"\\a\\b\\", "a\\b\\"},
      {"/a", "/a"},
      {"\\\\\\", ""},
      {"", ""},
      {"a\\", "a\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RemoveFrontBackslash(AnsiString(c.in)), c.out) << c.in;
    EXPECT_EQ(RemoveFrontBackslash(quarvel::AsciiToUnicode(c.in)), quarvel::AsciiToUnicode(c.out))
        << c.in;
  }
}

TEST(FormatPathSiDoubleSlash, EveryRunOfBackslashesBecomesOne) {
  // A run of any length collapses to one backslash, the leading pair of a server path included.
  // Forward slashes are left as they are.
  EXPECT_EQ(FormatPathSiDoubleSlash(u"C:\\\\a\\\\\\b\\\\\\\\\\c"), u"C:\\a\\b\\c");
  EXPECT_EQ(FormatPathSiDoubleSlash(u"\\\\server\\share"), u"\\server\\share");
  EXPECT_EQ(FormatPathSiDoubleSlash(u"a//b\\"), u"a//b\\");
  EXPECT_EQ(FormatPathSiDoubleSlash(u""), u"");
}

class ShortPathName : public quarvel::test::HermeticTest {};

TEST_F(ShortPathName, ExistingPathsComeBackUnchangedMissingOnesEmpty) {
  quarvel::test::WriteFile(root() + "/Long File Name.jpeg", "x");
  // On this host an existing path comes back unchanged, while a missing path and an empty string
  // give an empty string.
  EXPECT_EQ(GetShortPathNameA(Win(root()) + "\\Long File Name.jpeg"),
            Win(root()) + "\\Long File Name.jpeg");
  EXPECT_EQ(GetShortPathNameA(Win(root())), Win(root()));
  EXPECT_EQ(GetShortPathNameA(Win(root()) + "\\missing.txt"), "");
  EXPECT_EQ(GetShortPathNameA(""), "");
}

}  // namespace
