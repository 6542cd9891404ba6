/*
 * Turns a single count of 100-nanosecond ticks into calendar fields and back, and offers the
 * result to scripts. Dates go through the chrono calendar as days since 1970, while the time of
 * day is plain arithmetic on the remainder of a day. C++ callers construct values unchecked; the
 * script constructor that takes fields runs a range check first. Nothing is cached, so the getters
 * derive their field from the ticks anew.
 */
#include "core/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/LocalTime.h"
#include "engine/reflect/ClassBuilder.h"

namespace core {

namespace {
using namespace std::chrono;

constexpr int64_t kTicksPerDay = 86400 * DateTime::kTicksPerSecond;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = DateTime::kUnixEpochTicks / kTicksPerDay;

// Expects ticks of 0 or more: the division cuts toward zero, which rounds down to the start of the
// day only from 0 up. Tick 0 gives day 0 - 719162, which chrono reads as 0001-01-01.
year_month_day CivilOf(int64_t ticks) {
  int64_t days = ticks / kTicksPerDay - kEpochDays;
  return year_month_day(sys_days(std::chrono::days(days)));
}
int64_t TicksOfDay(int64_t ticks) { return ticks % kTicksPerDay; }
}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  // Nothing is checked here. With a valid year and month, chrono carries surplus days over, so 30
  // February 2023 becomes 2 March; surplus hours or seconds likewise just add to the sum below.
  sys_days date = std::chrono::year(year) / std::chrono::month(unsigned(month)) / std::chrono::day(unsigned(day));
  int64_t days = date.time_since_epoch().count() + kEpochDays;
  ticks_ = days * kTicksPerDay + ((int64_t(hour) * 60 + minute) * 60 + second) * kTicksPerSecond +
           int64_t(millisecond) * (kTicksPerSecond / 1000);
}

DateTime DateTime::UtcNow() {
  auto since = system_clock::now().time_since_epoch();
  // The system clock counts from 1970, so the epoch's ticks are added; nanoseconds divided by 100
  // are ticks.
  return FromTicks(kUnixEpochTicks + duration_cast<nanoseconds>(since).count() / 100);
}

DateTime DateTime::Now() {
  DateTime utc = UtcNow();
  // The zone offset is looked up by whole Unix seconds but added to the full tick count, so the
  // fraction of a second survives.
  std::time_t t = std::time_t((utc.ticks_ - kUnixEpochTicks) / kTicksPerSecond);
  return utc.AddTicks(engine::LocalUtcOffsetSeconds(t) * kTicksPerSecond);
}

// Rounds to the nearest tick instead of cutting, so a product that lands just under a whole number
// does not lose a tick; 0.5 seconds gives 5,000,000.
DateTime DateTime::AddSeconds(double seconds) const { return AddTicks(int64_t(std::llround(seconds * double(kTicksPerSecond)))); }

int DateTime::Year() const { return int(CivilOf(ticks_).year()); }
int DateTime::Month() const { return int(unsigned(CivilOf(ticks_).month())); }
int DateTime::Day() const { return int(unsigned(CivilOf(ticks_).day())); }
int DateTime::Hour() const { return int(TicksOfDay(ticks_) / (3600 * kTicksPerSecond)); }
// Whole minutes since midnight, then the remainder of the hour: 13:05 is minute 785, and 785 % 60
// is 5. Second and Millisecond work alike.
int DateTime::Minute() const { return int(TicksOfDay(ticks_) / (60 * kTicksPerSecond) % 60); }
int DateTime::Second() const { return int(TicksOfDay(ticks_) / kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return int(TicksOfDay(ticks_) / (kTicksPerSecond / 1000) % 1000); }

std::string DateTime::Format_yyyyMMddHHmmss() const {
  year_month_day ymd = CivilOf(ticks_);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()), Hour(),
                     Minute(), Second());
}

namespace {

// The fields of a calendar date and time, checked before a DateTime is made of them.
DateTime Checked(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  const year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)), std::chrono::day(unsigned(day))};
  // ok() knows month lengths and leap years, so it refuses 29 February 2023, but it accepts years
  // outside 1 to 9999, hence the separate bounds.
  if (year < 1 || year > 9999 || month < 1 || day < 1 || !date.ok()) {
    throw std::invalid_argument(fmt::format("{:04}-{:02}-{:02} is not a date of the years 1 to 9999", year, month, day));
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
    throw std::invalid_argument(fmt::format("{:02}:{:02}:{:02}.{:03} is not a time of day", hour, minute, second, millisecond));
  }
  return DateTime(year, month, day, hour, minute, second, millisecond);
}

}  // namespace

void DateTime::Bind(engine::reflect::ClassBuilder<DateTime>& c) {
  c.Doc("A calendar date and time of day without a zone, in 100-nanosecond ticks since 0001-01-01. A copy.");
  c.Constructor([](int year, int month, int day, std::optional<int> hour, std::optional<int> minute, std::optional<int> second,
                   std::optional<int> millisecond) {
     return Checked(year, month, day, hour.value_or(0), minute.value_or(0), second.value_or(0), millisecond.value_or(0));
   }).Params({"year", "month", "day", "hour", "minute", "second", "millisecond"});
  c.Constructor([] { return DateTime(); }).Doc("0001-01-01 00:00:00");
  c.Constant("TicksPerSecond", kTicksPerSecond);
  c.Constant("UnixEpochTicks", kUnixEpochTicks);
  c.Static("FromTicks", [](int64_t ticks) { return DateTime::FromTicks(ticks); }).Params({"ticks"});
  c.StaticProperty("UtcNow", &DateTime::UtcNow);
  c.StaticProperty("Now", &DateTime::Now).Doc("the local wall clock");
  c.Property("Ticks", [](const DateTime& d) { return d.Ticks(); });
  c.Property("Year", &DateTime::Year);
  c.Property("Month", &DateTime::Month);
  c.Property("Day", &DateTime::Day);
  c.Property("Hour", &DateTime::Hour);
  c.Property("Minute", &DateTime::Minute);
  c.Property("Second", &DateTime::Second);
  c.Property("Millisecond", &DateTime::Millisecond);
  c.Method("AddTicks", [](const DateTime& d, int64_t ticks) { return d.AddTicks(ticks); }).Params({"ticks"});
  c.Method("AddSeconds", &DateTime::AddSeconds).Params({"seconds"});
  c.Method("Format_yyyyMMddHHmmss", &DateTime::Format_yyyyMMddHHmmss);
  c.Meta("__eq", [](const DateTime& a, const DateTime& b) { return a == b; });
  // Order goes through the ticks because the class itself declares only equality.
  c.Meta("__lt", [](const DateTime& a, const DateTime& b) { return a.Ticks() < b.Ticks(); });
  c.Meta("__le", [](const DateTime& a, const DateTime& b) { return a.Ticks() <= b.Ticks(); });
  c.Meta("__tostring", [](const DateTime& d) { return d.Format_yyyyMMddHHmmss(); });
}

}  // namespace core
