// Packed file stamps, stream lengths and record counts, and date conversions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <string>

#include "library/disk/Bo_disk.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::WriteFile;

// The stamps are local time: the tests run in a zone with daylight saving time, far from UTC,
// so that a stamp taken in UTC would show.
class FileStampsTest : public quarvel::test::HermeticTest {
 protected:
  // TZ is saved before it is replaced, and tzset is called so that mktime and localtime see the
  // new zone: central European time, UTC+1, with summer time at UTC+2 from the last Sunday of
  // March to the last Sunday of October.
  void SetUp() override {
    HermeticTest::SetUp();
    if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
  }
  // The previous zone is put back, or TZ removed when none was saved, and tzset is rerun so that
  // later tests do not keep the test zone.
  void TearDown() override {
    if (savedTz_.empty()) {
      ::unsetenv("TZ");
    } else {
      ::setenv("TZ", savedTz_.c_str(), 1);
    }
    ::tzset();
    HermeticTest::TearDown();
  }

  // A tm_isdst of -1 lets mktime decide whether summer time applies, so 2021-06-15 13:45:31 is
  // read as UTC+2 and 1975-03-01 10:00 as UTC+1.
  static std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
  }

  // Sets the access and the modification time alike, to a whole second, so either one read back
  // gives the same value.
  static void SetHostTime(const std::string& hostPath, std::time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, hostPath.c_str(), times, 0), 0);
  }

  // Only the whole seconds of the modification time are returned, which is what the stamps written
  // by SetFileDateAndTime are compared against.
  static std::time_t HostTime(const std::string& hostPath) {
    struct stat st;
    EXPECT_EQ(::stat(hostPath.c_str(), &st), 0);
    return st.st_mtim.tv_sec;
  }

  // Returns the host path, not the Windows one; callers convert it with Win before passing it to
  // the code under test.
  std::string File(const std::string& name, const std::string& content = "x") {
    WriteFile(root() + "/" + name, content);
    return root() + "/" + name;
  }

 private:
  // Empty when TZ was not set at SetUp.
  std::string savedTz_;
};

TEST_F(FileStampsTest, StampIsPackedLocalTime) {
  const std::string file = File("summer.txt");
  SetHostTime(file, LocalTime(2021, 6, 15, 13, 45, 31));  // summer time, UTC+2
  std::string path = Win(file);
  ftime stamp{};
  ASSERT_TRUE(GetFileDateAndTime(path.data(), &stamp));
  // ft_year counts from 1980, so 2021 gives 41, and ft_tsec holds the seconds halved, so 31 gives
  // 15; hour 13 shows local time, where UTC would give 11.
  EXPECT_EQ(stamp.ft_year, 41u);
  EXPECT_EQ(stamp.ft_month, 6u);
  EXPECT_EQ(stamp.ft_day, 15u);
  EXPECT_EQ(stamp.ft_hour, 13u);
  EXPECT_EQ(stamp.ft_min, 45u);
  EXPECT_EQ(stamp.ft_tsec, 15u);
  // All six fields fit in one 32-bit word.
  static_assert(sizeof(ftime) == 4);

  // Before 1980 the stamp cannot say it: the first instant it can.
  SetHostTime(file, LocalTime(1975, 3, 1, 10, 0, 0));
  ASSERT_TRUE(GetFileDateAndTime(path.data(), &stamp));
  // 1975 is clamped to 1980-01-01 00:00, a stored year of 0.
  EXPECT_EQ(stamp.ft_year, 0u);
  EXPECT_EQ(stamp.ft_month, 1u);
  EXPECT_EQ(stamp.ft_day, 1u);
  EXPECT_EQ(stamp.ft_hour, 0u);

  std::string missing = Win(root() + "/missing.txt");
  // A missing path and a folder both give false.
  EXPECT_FALSE(GetFileDateAndTime(missing.data(), &stamp));
  std::string folder = Win(root());
  EXPECT_FALSE(GetFileDateAndTime(folder.data(), &stamp));
}

TEST_F(FileStampsTest, SetStampWritesTheModificationTime) {
  const std::string file = File("stamped.txt");
  std::string path = Win(file);
  ftime stamp{};
  stamp.ft_year = 2003 - 1980;
  stamp.ft_month = 1;
  stamp.ft_day = 31;
  stamp.ft_hour = 23;
  stamp.ft_min = 59;
  stamp.ft_tsec = 29;
  ASSERT_TRUE(SetFileDateAndTime(path.data(), &stamp));
  // ft_tsec 29 stands for 58 seconds, so the host time is 23:59:58 local; reading the stamp back
  // then matches it byte for byte.
  EXPECT_EQ(HostTime(file), LocalTime(2003, 1, 31, 23, 59, 58));
  ftime back{};
  ASSERT_TRUE(GetFileDateAndTime(path.data(), &back));
  EXPECT_EQ(std::memcmp(&back, &stamp, sizeof stamp), 0);

  // Stamps that name no date change nothing.
  const std::time_t before = HostTime(file);
  // Month 13, 30 February and month 0 are each refused, and the modification time is left as it
  // was.
  for (const auto& [month, day] : {std::pair{13u, 1u}, std::pair{2u, 30u}, std::pair{0u, 1u}}) {
    ftime invalid = stamp;
    invalid.ft_month = month;
    invalid.ft_day = day;
    EXPECT_FALSE(SetFileDateAndTime(path.data(), &invalid)) << month << "/" << day;
  }
  EXPECT_EQ(HostTime(file), before);

  // A read-only file cannot be opened for writing, as on Windows.
  ::chmod(file.c_str(), 0444);
  // Once the file is read-only the stamp cannot be set, and neither can it on a missing file.
  EXPECT_FALSE(SetFileDateAndTime(path.data(), &stamp));
  std::string missing = Win(root() + "/missing.txt");
  EXPECT_FALSE(SetFileDateAndTime(missing.data(), &stamp));
}

TEST_F(FileStampsTest, SameDateAndTimeMeansTheSameTwoSecondStep) {
  const std::time_t even = LocalTime(2024, 2, 29, 8, 30, 10);
  struct Case {
    std::time_t first;
    std::time_t second;
    bool same;
  };
  // Files compare by their seconds halved: 10 and 11 both give 5 and match, while 11 and 12 give 5
  // and 6 and differ though they are only one second apart.
  const Case cases[] = {{even, even, true},
                        {even, even + 1, true},
                        {even + 1, even + 2, false},
                        {even, even + 2, false},
                        {even, even + 3600, false}};
  const std::string a = File("a.bin");
  const std::string b = File("b.bin");
  std::string pathA = Win(a);
  std::string pathB = Win(b);
  for (const Case& c : cases) {
    SetHostTime(a, c.first);
    SetHostTime(b, c.second);
    EXPECT_EQ(IsSameDateAndTime(pathA.data(), pathB.data()), c.same) << c.second - c.first;
  }
  std::string missing = Win(root() + "/missing.bin");
  // A missing file makes the answer false, even when both paths name the same missing file.
  EXPECT_FALSE(IsSameDateAndTime(pathA.data(), missing.data()));
  EXPECT_FALSE(IsSameDateAndTime(missing.data(), missing.data()));
}

TEST_F(FileStampsTest, ExecutableDateIsItsModificationTime) {
  struct stat st;
  ASSERT_EQ(::stat("/proc/self/exe", &st), 0);
  std::tm local{};
  const std::time_t seconds = st.st_mtim.tv_sec;
  ::localtime_r(&seconds, &local);
  // 25569 is the day count of 1970-01-01; adding tm_gmtoff before the floor gives the local day,
  // and the time of day is local with seconds rounded down to even, so 37 seconds count as 36. The
  // tolerance of 1e-7 of a day is under 9 milliseconds.
  const double expected =
      25569.0 +
      std::floor((static_cast<double>(seconds) + static_cast<double>(local.tm_gmtoff)) / 86400) +
      (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec / 2 * 2) / 86400.0;
  EXPECT_NEAR(GetDateExe(), expected, 1e-7);
}

using StreamsTest = quarvel::test::HermeticTest;

// Closes the stream when it leaves scope, also when an ASSERT ends the test early.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using Stream = std::unique_ptr<FILE, FileCloser>;

TEST_F(StreamsTest, LengthAndRecordCountKeepThePosition) {
  struct Case {
    std::size_t length;
    int recordSize;
    std::int32_t lastRecord;
  };
  // lastRecord is the index of the last whole record, length / recordSize - 1: 100 / 30 gives 3
  // records, index 2, and 89 / 30 gives 2, index 1; a file shorter than one record, or a record
  // size of 0 or below, gives -1.
  const Case cases[] = {{100, 30, 2}, {90, 30, 2},  {89, 30, 1},  {0, 30, -1},
                        {29, 30, -1}, {100, 1, 99}, {100, 0, -1}, {100, -5, -1}};
  for (const Case& c : cases) {
    const std::string file = root() + "/records.bin";
    WriteFile(file, std::string(c.length, 'r'));
    Stream stream(std::fopen(file.c_str(), "rb"));
    ASSERT_TRUE(stream);
    // Starting away from 0 shows that both calls put the position back where they found it.
    std::fseek(stream.get(), static_cast<long>(c.length / 3), SEEK_SET);
    EXPECT_EQ(FileSize(stream.get(), 0), static_cast<std::int32_t>(c.length));
    EXPECT_EQ(CalculNbEnregMax(stream.get(), c.recordSize), c.lastRecord)
        << c.length << " / " << c.recordSize;
    EXPECT_EQ(std::ftell(stream.get()), static_cast<long>(c.length / 3));
  }
  // A null stream gives -1 from both.
  EXPECT_EQ(FileSize(nullptr, 0), -1);
  EXPECT_EQ(CalculNbEnregMax(nullptr, 10), -1);
}

TEST_F(StreamsTest, FlushBringsTheFileUpToDateWhileOpen) {
  const std::string file = root() + "/log.txt";
  Stream stream(std::fopen(file.c_str(), "wb"));
  ASSERT_TRUE(stream);
  std::fputs("twelve bytes", stream.get());
  EXPECT_EQ(quarvel::test::ReadFile(file), "");  // still in the stream's buffer
  EXPECT_EQ(flush(stream.get()), 0);
  EXPECT_EQ(quarvel::test::ReadFile(file), "twelve bytes");
  std::fputs("!", stream.get());  // the stream stays usable
  EXPECT_EQ(flush(stream.get()), 0);
  EXPECT_EQ(quarvel::test::ReadFile(file), "twelve bytes!");
  // A null stream gives -1.
  EXPECT_EQ(flush(nullptr), -1);
}

TEST(DateConversionsTest, DateToUnixTakesTheWholeDay) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // Whole days since 25569 times 86400, rounded down, so 25568.5 gives -86400 rather than 0; 50424
  // - 25569 = 24855 days is 2147472000 seconds, the last whole day in int32, anything past the
  // range saturates, and NaN gives 0.
  const struct {
    double date;
    std::int32_t seconds;
  } cases[] = {
      {25569.0, 0},           // 1970-01-01
      {25569.999, 0},         // the time of day does not count
      {25570.75, 86400},      // 1970-01-02 18:00
      {25568.5, -86400},      // 1969-12-31 12:00
      {50424.5, 2147472000},  // 2038-01-19, the last day that fits
      {50425.0, kMax},        // 2038-01-20: saturates
      {1e9, kMax},
      {714.0, -2147472000},  // 1901-12-14, the first day that fits
      {713.0, kMin},         // saturates
      {-1e9, kMin},
      {-0.5, kMin},  // before 1901 whatever the rounding
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateTimeToUnix(c.date), c.seconds) << c.date;
}

TEST(DateConversionsTest, UnixToDateGivesTheDaysMidnight) {
  // Seconds are divided by 86400 toward zero, not down: -1 still gives 25569 and -86401 gives
  // 25568; INT32_MAX holds 24855 whole days, giving 50424, and INT32_MIN gives 25569 - 24855 =
  // 714.
  const struct {
    std::int32_t seconds;
    double date;
  } cases[] = {
      {0, 25569.0},
      {86399, 25569.0},
      {86400, 25570.0},
      {-1, 25569.0},
      {-86400, 25568.0},
      {-86401, 25568.0},
      {std::numeric_limits<std::int32_t>::max(), 50424.0},
      {std::numeric_limits<std::int32_t>::min(), 714.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UnixToDateTime(c.seconds), c.date) << c.seconds;
}

}  // namespace
