// Text forms of dates on character buffers and AnsiString.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "library/text/Bo_chn1.h"

namespace {

// A heap buffer of exactly `size` bytes, so that AddressSanitizer sees any write past it.
std::unique_ptr<char[]> ExactBuffer(const char* text, std::size_t size) {
  auto buffer = std::make_unique<char[]>(size);
  // The bytes after the text are 'X', not zero, so any read past the terminator shows.
  std::memset(buffer.get(), 'X', size);
  if (text != nullptr) std::memcpy(buffer.get(), text, std::strlen(text) + 1);
  return buffer;
}

struct SortableDateCase {
  const char* date;
  const char* expected;
  bool returnsDestination;
};

TEST(ValueFormsTransDateTri, SortableForms) {
  // "dd/mm/yyyy" and "dd-mm-yyyy" become "yyyymmdd", and a bare four-digit year passes unchanged.
  // Other lengths empty the destination but still return it, while non-dates and the empty text
  // return nullptr.
  const SortableDateCase cases[] = {
      {"05/12/2004", "20041205", true},
      {"05-12-2004", "20041205", true},
      {"2004", "2004", true},
      {"5/12/04", "", true},
      {"05/12/20045", "", true},
      {"abc", "", false},
      {"", "", false},
  };
  for (const SortableDateCase& c : cases) {
    const auto input = ExactBuffer(c.date, std::strlen(c.date) + 1);
    // 9 bytes hold the 8 digits and the terminator.
    const auto dst = ExactBuffer("garbage", 9);
    char* result = TransDateTri(input.get(), dst.get());
    EXPECT_STREQ(dst.get(), c.expected) << c.date;
    EXPECT_EQ(result, c.returnsDestination ? dst.get() : nullptr) << c.date;
  }
  const auto dst = ExactBuffer("garbage", 9);
  // A null input empties the destination and returns nullptr. A null destination also returns
  // nullptr.
  EXPECT_EQ(TransDateTri(nullptr, dst.get()), nullptr);
  EXPECT_STREQ(dst.get(), "");
  EXPECT_EQ(TransDateTri("2004", nullptr), nullptr);
}

TEST(ValueFormsInverseJourMoisDate, SwapsDayAndMonthInPlace) {
  const auto date = ExactBuffer("12/05/2004", 11);
  // The swap is done in place, and doing it twice restores the date.
  EXPECT_EQ(InverseJourMoisDate(date.get()), date.get());
  EXPECT_STREQ(date.get(), "05/12/2004");
  InverseJourMoisDate(date.get());
  EXPECT_STREQ(date.get(), "12/05/2004");

  const auto exact = ExactBuffer("12/05", 6);
  EXPECT_STREQ(InverseJourMoisDate(exact.get()), "05/12");
  // Four characters are too short for the swap, so the text is left as it is.
  const auto shortText = ExactBuffer("12/0", 5);
  EXPECT_STREQ(InverseJourMoisDate(shortText.get()), "12/0");
  EXPECT_EQ(InverseJourMoisDate(nullptr), nullptr);
}

TEST(ValueFormsGetMois, EnglishAndFrenchAbbreviations) {
  // Case and surrounding blanks are ignored, and English and French three-letter forms share a
  // number. Any other text, the empty one included, gives "01".
  const std::pair<const char*, const char*> cases[] = {
      {"JAN", "01"}, {"feb", "02"},  {"Fev", "02"},    {"mar", "03"},  {"APR", "04"},
      {"avr", "04"}, {"May", "05"},  {"MAI", "05"},    {"jun", "06"},  {"jul", "07"},
      {"aug", "08"}, {"aou ", "08"}, {" sep\t", "09"}, {"oct", "10"},  {"NOV", "11"},
      {"dec", "12"}, {"", "01"},     {"xyz", "01"},    {"JANV", "01"}, {"ao\xFB", "01"},
  };
  for (const auto& [month, number] : cases)
    EXPECT_EQ(GetMois(month), number) << month;
}

TEST(ValueFormsFormatDateNews, MessageHeaderDates) {
  // A weekday and comma in front are skipped, and the day is kept as written, so " 1" gives "1". A
  // missing month falls back to "01" as in GetMois, and a missing day or year stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"Tue, 05 Aug 2003 10:00:00 +0200", "05-08-2003"},
      {"Mon,  1 Dec 2003", "1-12-2003"},
      {"Wed,05 Feb 2003", "05-02-2003"},
      {"05 Jan 2004", "05-01-2004"},
      {"Fri, 10", "10-01-"},
      {"", "-01-"},
  };
  for (const auto& [date, expected] : cases)
    EXPECT_EQ(FormatDateNews(date), expected) << date;
}

}  // namespace
