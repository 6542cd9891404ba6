#pragma once
// A calendar date and time of day with 100-nanosecond resolution ("ticks" since
// 0001-01-01 00:00:00), without a time zone: the reading of a clock. Years 1 to 9999.

#include <cstdint>
#include <string>

#include "engine/reflect/Script.h"

namespace core {

class DateTime {
  SCRIPT_VALUE(DateTime)

  static constexpr int64_t kTicksPerSecond = 10'000'000;
  // The ticks of 1970-01-01 00:00:00.
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  constexpr DateTime() = default;
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
  static constexpr DateTime FromTicks(int64_t ticks) {
    DateTime d;
    d.ticks_ = ticks;
    return d;
  }
  // The wall clock in UTC, and in the local zone.
  static DateTime UtcNow();
  static DateTime Now();

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTime AddTicks(int64_t ticks) const { return FromTicks(ticks_ + ticks); }
  DateTime AddSeconds(double seconds) const;

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;

  // "yyyy-MM-dd HH:mm:ss" with plain ASCII digits.
  std::string Format_yyyyMMddHHmmss() const;

  friend constexpr bool operator==(const DateTime&, const DateTime&) = default;

 private:
  int64_t ticks_ = 0;
};

}  // namespace core
