#include "core/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "engine/core/LocalTime.h"

namespace {
using namespace std::chrono;

constexpr int64_t kTicksPerDay = 86400 * DateTime::kTicksPerSecond;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = DateTime::kUnixEpochTicks / kTicksPerDay;

year_month_day CivilOf(int64_t ticks) {
  int64_t days = ticks / kTicksPerDay - kEpochDays;
  return year_month_day(sys_days(std::chrono::days(days)));
}
int64_t TicksOfDay(int64_t ticks) { return ticks % kTicksPerDay; }
}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  sys_days date = std::chrono::year(year) / std::chrono::month(unsigned(month)) / std::chrono::day(unsigned(day));
  int64_t days = date.time_since_epoch().count() + kEpochDays;
  ticks_ = days * kTicksPerDay + ((int64_t(hour) * 60 + minute) * 60 + second) * kTicksPerSecond +
           int64_t(millisecond) * (kTicksPerSecond / 1000);
}

DateTime DateTime::UtcNow() {
  auto since = system_clock::now().time_since_epoch();
  return FromTicks(kUnixEpochTicks + duration_cast<nanoseconds>(since).count() / 100);
}

DateTime DateTime::Now() {
  DateTime utc = UtcNow();
  std::time_t t = std::time_t((utc.ticks_ - kUnixEpochTicks) / kTicksPerSecond);
  return utc.AddTicks(engine::LocalUtcOffsetSeconds(t) * kTicksPerSecond);
}

DateTime DateTime::AddSeconds(double seconds) const { return AddTicks(int64_t(std::llround(seconds * double(kTicksPerSecond)))); }

int DateTime::Year() const { return int(CivilOf(ticks_).year()); }
int DateTime::Month() const { return int(unsigned(CivilOf(ticks_).month())); }
int DateTime::Day() const { return int(unsigned(CivilOf(ticks_).day())); }
int DateTime::Hour() const { return int(TicksOfDay(ticks_) / (3600 * kTicksPerSecond)); }
int DateTime::Minute() const { return int(TicksOfDay(ticks_) / (60 * kTicksPerSecond) % 60); }
int DateTime::Second() const { return int(TicksOfDay(ticks_) / kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return int(TicksOfDay(ticks_) / (kTicksPerSecond / 1000) % 1000); }

std::string DateTime::Format_yyyyMMddHHmmss() const {
  year_month_day ymd = CivilOf(ticks_);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()), Hour(),
                     Minute(), Second());
}
