#include "platform/core/LocalTime.h"

#include <ctime>

namespace quarvel::platform {
namespace {

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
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
  if (local.month < 1 || local.month > 12 || local.day < 1 ||
      local.day > DaysInMonth(local.year, local.month) || local.hour < 0 || local.hour > 23 ||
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
