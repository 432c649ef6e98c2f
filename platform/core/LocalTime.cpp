#include "platform/core/LocalTime.h"

#include <chrono>
#include <ctime>

namespace quarvel::platform {
namespace {

// True when the fields name a day of the proleptic Gregorian calendar (29 February in leap years
// only) within the years that std::chrono counts.
bool IsCalendarDay(int year, int month, int day) {
  return year >= static_cast<int>(std::chrono::year::min()) &&
         year <= static_cast<int>(std::chrono::year::max()) && month >= 1 && month <= 12 &&
         day >= 1 && day <= 31 &&
         std::chrono::year_month_day{std::chrono::year{year},
                                     std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}}
             .ok();
}

}  // namespace

bool ToLocalTime(std::int64_t unixSeconds, CalendarTime& local) {
  const time_t seconds = static_cast<time_t>(unixSeconds);
  struct tm fields;
  if (::localtime_r(&seconds, &fields) == nullptr) return false;
  local = CalendarTime{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                       fields.tm_hour,        fields.tm_min,     fields.tm_sec};
  return true;
}

bool FromLocalTime(const CalendarTime& local, std::int64_t& unixSeconds) {
  if (!IsCalendarDay(local.year, local.month, local.day) || local.hour < 0 || local.hour > 23 ||
      local.minute < 0 || local.minute > 59 || local.second < 0 || local.second > 59) {
    return false;
  }
  struct tm fields = {};
  fields.tm_year = local.year - 1900;
  fields.tm_mon = local.month - 1;
  fields.tm_mday = local.day;
  fields.tm_hour = local.hour;
  fields.tm_min = local.minute;
  fields.tm_sec = local.second;
  fields.tm_isdst = -1;  // let the zone's rules decide
  const time_t seconds = ::mktime(&fields);
  if (seconds == static_cast<time_t>(-1)) {
    // -1 is also one second before 1970 UTC: accept it when it reads back as asked.
    CalendarTime check;
    if (!ToLocalTime(-1, check) || check.year != local.year || check.month != local.month ||
        check.day != local.day || check.hour != local.hour || check.minute != local.minute ||
        check.second != local.second) {
      return false;
    }
  }
  unixSeconds = seconds;
  return true;
}

}  // namespace quarvel::platform
