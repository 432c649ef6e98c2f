// Packed modification stamps of files, and conversions between dates and Unix times.
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "library/disk/Bo_disk.h"
#include "platform/core/LocalTime.h"
#include "platform/files/OpenFile.h"
#include "platform/files/Paths.h"

namespace {

namespace platform = quarvel::platform;

// Stamp years run from kFirstStampYear up to kLastStampYear, stored as an offset from
// kFirstStampYear: 127 is the last offset.
constexpr int kFirstStampYear = 1980;
constexpr int kLastStampYear = 1980 + 127;
constexpr double kUnixEpochDay = 25569.0;  // 1970-01-01 as a TDateTime
constexpr std::int64_t kSecondsPerDay = 86400;

// Packs a local calendar time; times outside the stamp's years stick to its first or last
// representable instant.
ftime PackStamp(platform::CalendarTime local) {
  // A year before kFirstStampYear becomes its first instant, midnight of the first day; a year
  // past kLastStampYear becomes its last day at 23:59:58.
  if (local.year < kFirstStampYear) {
    local = platform::CalendarTime{kFirstStampYear, 1, 1, 0, 0, 0};
  } else if (local.year > kLastStampYear) {
    local = platform::CalendarTime{kLastStampYear, 12, 31, 23, 59, 58};
  }
  ftime stamp{};
  // Seconds are stored halved, so 37 seconds is stored as 18 and read back by UnpackStamp as 36.
  stamp.ft_tsec = static_cast<unsigned>(local.second / 2);
  stamp.ft_min = static_cast<unsigned>(local.minute);
  stamp.ft_hour = static_cast<unsigned>(local.hour);
  stamp.ft_day = static_cast<unsigned>(local.day);
  stamp.ft_month = static_cast<unsigned>(local.month);
  stamp.ft_year = static_cast<unsigned>(local.year - kFirstStampYear);
  return stamp;
}

platform::CalendarTime UnpackStamp(const ftime& stamp) {
  return platform::CalendarTime{static_cast<int>(stamp.ft_year) + kFirstStampYear,
                                static_cast<int>(stamp.ft_month),
                                static_cast<int>(stamp.ft_day),
                                static_cast<int>(stamp.ft_hour),
                                static_cast<int>(stamp.ft_min),
                                static_cast<int>(stamp.ft_tsec) * 2};
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysSinceUnixEpoch(int year, int month, int day) {
  // Uses std::chrono's civil calendar; dates before the epoch give negative counts.
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  return std::chrono::sys_days{date}.time_since_epoch().count();
}

// Reads the stamp of a file opened with the given access; false when it cannot be opened.
bool OpenForStamp(char* path, platform::OpenFile::Access access, platform::OpenFile& file) {
  // The path must be at most 259 characters and known to FichierExiste before any open is tried.
  if (path == nullptr || std::strlen(path) > 259 || !FichierExiste(path)) return false;
  return file.open(quarvel::AnsiToUnicode(path), access);
}

}  // namespace

bool GetFileDateAndTime(char* path, struct ftime* stamp) {
  if (stamp == nullptr) return false;
  try {
    platform::OpenFile file;
    if (!OpenForStamp(path, platform::OpenFile::Access::kRead, file)) return false;
    std::int64_t seconds = 0;
    platform::CalendarTime local;
    // The file's modification seconds are turned into local calendar time before packing; either
    // step failing leaves *stamp untouched.
    if (!file.modificationTime(seconds) || !platform::ToLocalTime(seconds, local)) return false;
    *stamp = PackStamp(local);
    return true;
  } catch (...) {
    return false;
  }
}

bool SetFileDateAndTime(char* path, struct ftime* stamp) {
  if (stamp == nullptr) return false;
  try {
    std::int64_t seconds = 0;
    // The stamp is converted before the file is opened, so a stamp with no local time never opens
    // the file.
    if (!platform::FromLocalTime(UnpackStamp(*stamp), seconds)) return false;
    platform::OpenFile file;
    if (!OpenForStamp(path, platform::OpenFile::Access::kWrite, file)) return false;
    // Success also requires close to succeed, so a write that fails when closing is reported.
    return file.setModificationTime(seconds) && file.close();
  } catch (...) {
    return false;
  }
}

// The time of day is dropped: 25570.75 truncates to 25570 and gives 86400 seconds. NaN gives 0,
// and results beyond the int32 range are clamped to its ends.
std::int32_t DateTimeToUnix(TDateTime date) {
  if (std::isnan(date)) return 0;
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  const double seconds = (std::trunc(date) - kUnixEpochDay) * kSecondsPerDay;
  if (seconds <= kLowest) return std::numeric_limits<std::int32_t>::min();
  if (seconds >= kHighest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(seconds);
}

TDateTime UnixToDateTime(std::int32_t seconds) {
  // Integer division truncates toward zero, so 86399 gives day 0 and -1 gives day 0 too; both map
  // to kUnixEpochDay with no time of day.
  return static_cast<TDateTime>(seconds / kSecondsPerDay) + kUnixEpochDay;
}

TDateTime GetDateExe() {
  try {
    platform::OpenFile file;
    std::int64_t seconds = 0;
    platform::CalendarTime local;
    if (!file.open(platform::ExecutablePath(), platform::OpenFile::Access::kRead) ||
        !file.modificationTime(seconds) || !platform::ToLocalTime(seconds, local)) {
      return 0.0;
    }
    // Packing and unpacking give the value GetFileDateAndTime would report: seconds rounded down
    // to even and years clamped to the stamp's range.
    const platform::CalendarTime stepped = UnpackStamp(PackStamp(local));
    const std::int64_t days = DaysSinceUnixEpoch(stepped.year, stepped.month, stepped.day);
    const int secondOfDay = stepped.hour * 3600 + stepped.minute * 60 + stepped.second;
    // Whole days plus the fraction of the day: 1 day and 43200 seconds gives 25569 + 1 + 0.5 =
    // 25570.5. Any failure gives 0.0.
    return static_cast<TDateTime>(days) + kUnixEpochDay +
           static_cast<TDateTime>(secondOfDay) / kSecondsPerDay;
  } catch (...) {
    return 0.0;
  }
}
