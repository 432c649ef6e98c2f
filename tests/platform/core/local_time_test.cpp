// Local calendar times: which fields name a day, and the way back from a Unix time.
#include <gtest/gtest.h>

#include "platform/core/LocalTime.h"

namespace {

using quarvel::platform::CalendarTime;

// A date, and whether FromLocalTime must accept it.
struct DayCase {
  int year;
  int month;
  int day;
  bool exists;
};

// Leap years follow the Gregorian rule (2000 yes, 1900 and 2100 no) and years of ±40000 are
// refused. Each accepted day must come back from ToLocalTime as the same date at hour 12.
TEST(LocalTime, OnlyDaysOfTheCalendarConvert) {
  const DayCase cases[] = {
      {2024, 2, 29, true},  {2023, 2, 29, false}, {2000, 2, 29, true},   {1900, 2, 29, false},
      {2100, 2, 29, false}, {2023, 2, 28, true},  {2023, 4, 31, false},  {2023, 4, 30, true},
      {2023, 12, 31, true}, {2023, 1, 32, false}, {2023, 0, 1, false},   {2023, 13, 1, false},
      {2023, 6, 0, false},  {40000, 1, 1, false}, {-40000, 1, 1, false},
  };
  for (const DayCase& c : cases) {
    // Noon: no clock change of any zone falls there.
    const CalendarTime local{c.year, c.month, c.day, 12, 0, 0};
    std::int64_t seconds = 0;
    EXPECT_EQ(quarvel::platform::FromLocalTime(local, seconds), c.exists)
        << c.year << "-" << c.month << "-" << c.day;
    // A refused day leaves no seconds to convert back.
    if (!c.exists) continue;
    CalendarTime back;
    ASSERT_TRUE(quarvel::platform::ToLocalTime(seconds, back));
    EXPECT_EQ(back.year, c.year);
    EXPECT_EQ(back.month, c.month);
    EXPECT_EQ(back.day, c.day);
    EXPECT_EQ(back.hour, 12);
  }
}

// Hour 24, minute 60, second 60 and negative fields are refused; second 60 is refused even though
// a leap second would carry that value.
TEST(LocalTime, TimeFieldsOutOfRangeAreRefused) {
  const CalendarTime cases[] = {
      {2023, 6, 1, 24, 0, 0}, {2023, 6, 1, -1, 0, 0}, {2023, 6, 1, 0, 60, 0},
      {2023, 6, 1, 0, 0, 60}, {2023, 6, 1, 0, 0, -1},
  };
  for (const CalendarTime& c : cases) {
    std::int64_t seconds = 0;
    EXPECT_FALSE(quarvel::platform::FromLocalTime(c, seconds))
        << c.hour << ":" << c.minute << ":" << c.second;
  }
}

}  // namespace
