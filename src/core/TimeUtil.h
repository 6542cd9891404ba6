#pragma once
// Unix time stamps and date texts. "Seconds" are 32-bit signed; fractional seconds round
// to the nearest second with ties to the even one (except in TimestampToLocal), and
// results beyond the 32-bit range are clamped to it.

#include <cstdint>
#include <string>

#include "core/DateTime.h"
#include "engine/reflect/Script.h"

namespace core {

class TimeUtil {
  SCRIPT_CLASS(TimeUtil)

 public:
  // Seconds from 1970-01-01 00:00:00 to `time`, read as it is (no zone conversion).
  static int32_t GetTimestamp(const DateTime& time);
  // The Unix time: seconds from 1970-01-01 00:00:00 UTC to now.
  static int32_t GetTimestamp();
  // The local time now, read as if it were UTC (the Unix time shifted by the zone offset).
  static int32_t GetLocalTimestamp();
  // `timestamp` plus the local zone's current offset from UTC in whole seconds.
  static int32_t TimestampToLocal(int32_t timestamp);
  // The local time now, "yyyy-MM-dd HH:mm:ss".
  static std::string GetyyyyMMddHHmmss();
  // The Unix time `timestamp` in the fixed zone UTC+8, whatever the device's zone.
  static std::string GetyyyyMMddHHmmssByTimestamp(int32_t timestamp);

  // Rounds to the nearest whole number, ties to the even one, clamped to 32 bits.
  static int32_t RoundToInt32(double seconds);
};

}  // namespace core
