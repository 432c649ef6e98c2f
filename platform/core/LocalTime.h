// Local calendar time of the host: conversions between Unix times and the calendar fields of
// the host's time zone (daylight saving time included).
#pragma once

#include <cstdint>

namespace quarvel::platform {

struct CalendarTime {
  int year = 1970;  // full year
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The local calendar time of a Unix time. False when the host cannot convert it.
bool ToLocalTime(std::int64_t unixSeconds, CalendarTime& local);

// The Unix time of a local calendar time. False when a field is out of its range (the day
// beyond the month's length and a year beyond -32767 to 32767 included) or the host cannot
// convert it. Of a local time that occurs twice (when clocks go back) the host picks one; one
// that the clocks skip is moved by the length of the shift, as the host's normalisation does.
bool FromLocalTime(const CalendarTime& local, std::int64_t& unixSeconds);

}  // namespace quarvel::platform
