// Trimming, with the blanks of each caller's rules.
#include <gtest/gtest.h>

#include "platform/core/TextHelpers.h"
#include "platform/core/Types.h"

namespace {

using quarvel::Blanks;

// Expected results of Trim and TrimEnd for one text and one set of blanks.
struct TrimCase {
  std::string_view text;
  Blanks blanks;
  std::string_view trimmed;
  std::string_view trimmedEnd;
};

// kSpaces removes only ' '. kWhiteSpace also removes tab, CR, LF, VT and FF, but no other control.
// kControlsAndSpaces removes controls such as NUL, 0x01 and 0x1F along with spaces, but not 0xA0.
TEST(Trimming, EachSetRemovesOnlyItsOwnCharacters) {
  const TrimCase cases[] = {
      {"  a b  ", Blanks::kSpaces, "a b", "  a b"},
      {"\t a \t", Blanks::kSpaces, "\t a \t", "\t a \t"},
      {"\t\r\n a \v\f", Blanks::kWhiteSpace, "a", "\t\r\n a"},
      {"\x01 a\x1F", Blanks::kWhiteSpace, "\x01 a\x1F", "\x01 a\x1F"},
      {"\x01 a\x1F ", Blanks::kControlsAndSpaces, "a", "\x01 a"},
      {"\xA0"
       "a\xA0",
       Blanks::kControlsAndSpaces,
       "\xA0"
       "a\xA0",
       "\xA0"
       "a\xA0"},
      {"   ", Blanks::kSpaces, "", ""},
      {"", Blanks::kWhiteSpace, "", ""},
      {std::string_view("\0a\0", 3), Blanks::kControlsAndSpaces, "a", std::string_view("\0a", 2)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quarvel::Trim(c.text, c.blanks), c.trimmed) << c.text;
    EXPECT_EQ(quarvel::TrimEnd(c.text, c.blanks), c.trimmedEnd) << c.text;
  }
  EXPECT_EQ(quarvel::Trim(u"\t \u00E9 \r\n", Blanks::kWhiteSpace), u"\u00E9");
  // U+3000, a wide space, is not counted as white space.
  EXPECT_EQ(quarvel::Trim(u"\u3000x\u3000", Blanks::kWhiteSpace), u"\u3000x\u3000");
}

}  // namespace
