/*
 * Checks conversions between DateTime, Unix seconds and text. Fixed expectations cover the
 * arithmetic; calls that read the clock are checked only by difference or form.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <regex>

#include "core/TimeUtil.h"

using core::DateTime;
using core::TimeUtil;

namespace {

// Sets the process's time zone for one test (a POSIX TZ rule, no zone files needed).
class ZoneTest : public ::testing::Test {
 protected:
  // tzset makes the C library read TZ again; setting the variable alone may not change the zone in
  // use.
  void SetZone(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  // Runs after a failed test too, so a zone set here does not reach later tests.
  ~ZoneTest() override {
    ::unsetenv("TZ");
    ::tzset();
  }
};

TEST(TimeUtil, TimestampsRoundToTheNearestSecondWithTiesToEven) {
  // columns: milliseconds after 1970-01-01 00:00:00, seconds
  struct Case {
    int64_t ms;
    int32_t seconds;
  } cases[] = {
      {500, 0}, {1500, 2}, {2500, 2}, {3500, 4}, {499, 0}, {501, 1}, {-500, 0}, {-1500, -2}, {1'700'000'000'000, 1'700'000'000},
  };
  for (const Case& c : cases) {
    // One millisecond is 10,000 ticks: 2500 becomes 25,000,000 ticks or 2.5 seconds, a tie that
    // goes to 2.
    DateTime t = DateTime(1970, 1, 1).AddTicks(c.ms * 10'000);
    EXPECT_EQ(TimeUtil::GetTimestamp(t), c.seconds) << c.ms;
  }
  EXPECT_EQ(TimeUtil::GetTimestamp(DateTime(1970, 1, 1, 0, 0, 1, 500)), 2);
  // 2100 begins at second 4,102,444,800, above the int32_t limit of 2,147,483,647.
  EXPECT_EQ(TimeUtil::GetTimestamp(DateTime(2100, 1, 1)), std::numeric_limits<int32_t>::max()) << "clamped";
}

TEST(TimeUtil, TimestampTextIsInTheFixedZoneUtcPlus8) {
  // columns: Unix time, text
  std::pair<int32_t, const char*> cases[] = {
      {0, "1970-01-01 08:00:00"},
      {1'700'000'000, "2023-11-15 06:13:20"},
      {-28'800, "1970-01-01 00:00:00"},
      {951'782'400 - 8 * 3600, "2000-02-29 00:00:00"},  // leap day
      {std::numeric_limits<int32_t>::max(), "2038-01-19 11:14:07"},
  };
  for (auto& [ts, text] : cases) EXPECT_EQ(TimeUtil::GetyyyyMMddHHmmssByTimestamp(ts), text) << ts;
}

TEST(TimeUtil, DateTimeKeepsItsFields) {
  DateTime d(2024, 2, 29, 23, 59, 58, 250);
  EXPECT_EQ(d.Year(), 2024);
  EXPECT_EQ(d.Month(), 2);
  EXPECT_EQ(d.Day(), 29);
  EXPECT_EQ(d.Hour(), 23);
  EXPECT_EQ(d.Minute(), 59);
  EXPECT_EQ(d.Second(), 58);
  EXPECT_EQ(d.Millisecond(), 250);
  // Two seconds carry through minute, hour, leap day and month; the 250 ms do not appear in the
  // text.
  EXPECT_EQ(d.AddSeconds(2).Format_yyyyMMddHHmmss(), "2024-03-01 00:00:00");
}

TEST_F(ZoneTest, LocalTimesFollowTheZone) {
  // columns: TZ rule, offset east of UTC in seconds
  std::pair<const char*, int> zones[] = {{"UTC0", 0}, {"CST-8", 8 * 3600}, {"NST+3:30", -(3 * 3600 + 1800)}};
  // POSIX rules count offsets westward, so "CST-8" lies east of UTC and "NST+3:30" west, at
  // -12,600 seconds.
  for (auto& [tz, offset] : zones) {
    SetZone(tz);
    EXPECT_EQ(TimeUtil::TimestampToLocal(1000), 1000 + offset) << tz;
    int32_t unix = TimeUtil::GetTimestamp(), local = TimeUtil::GetLocalTimestamp();
    // The second may turn between the two clock reads, hence the tolerance of 1.
    EXPECT_NEAR(local - unix, offset, 1) << tz;
  }
  SetZone("UTC0");
  std::string now = TimeUtil::GetyyyyMMddHHmmss();
  EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << now;
}

}  // namespace
