/*
 * Converts between DateTime ticks, 32-bit Unix seconds and date text. Both getters for the present
 * moment go through GetTimestamp(time), which turns a tick difference into seconds and leaves
 * rounding and clamping to RoundToInt32. TimestampToLocal adds whole seconds and does its own
 * clamping.
 */
#include "core/TimeUtil.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "engine/core/LocalTime.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace core {

int32_t TimeUtil::RoundToInt32(double seconds) {
  HOTFIX_STATIC(RoundToInt32, seconds);
  double whole = std::floor(seconds);
  double rest = seconds - whole;
  // Because floor rounds down, rest is not negative even for negative input. A tie goes up only
  // from an odd whole: 2.5 stays 2, 3.5 becomes 4, and -2.5 (whole -3, rest 0.5) becomes -2.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  constexpr double lo = double(std::numeric_limits<int32_t>::min()), hi = double(std::numeric_limits<int32_t>::max());
  // NaN would pass through clamp and has no defined conversion to an integer. Infinities do reach
  // the clamp and end at the limits.
  if (std::isnan(whole)) return 0;
  return int32_t(std::clamp(whole, lo, hi));
}

int32_t TimeUtil::GetTimestamp(const DateTime& time) {
  HOTFIX_STATIC(GetTimestamp, time);
  // The division is done in doubles to keep the fraction that RoundToInt32 needs; times before
  // 1970 come out negative.
  return RoundToInt32(double(time.Ticks() - DateTime::kUnixEpochTicks) / double(DateTime::kTicksPerSecond));
}

int32_t TimeUtil::GetTimestamp() {
  HOTFIX_STATIC(GetTimestamp);
  return GetTimestamp(DateTime::UtcNow());
}

int32_t TimeUtil::GetLocalTimestamp() {
  HOTFIX_STATIC(GetLocalTimestamp);
  return GetTimestamp(DateTime::Now());
}

int32_t TimeUtil::TimestampToLocal(int32_t timestamp) {
  HOTFIX_STATIC(TimestampToLocal, timestamp);
  // The sum is 64-bit so that it cannot wrap before the clamp. The offset is the one in force now,
  // not the one at `timestamp`.
  int64_t shifted = int64_t(timestamp) + engine::LocalUtcOffsetSeconds(std::time(nullptr));
  return int32_t(std::clamp<int64_t>(shifted, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string TimeUtil::GetyyyyMMddHHmmss() {
  HOTFIX_STATIC(GetyyyyMMddHHmmss);
  return DateTime::Now().Format_yyyyMMddHHmmss();
}

std::string TimeUtil::GetyyyyMMddHHmmssByTimestamp(int32_t timestamp) {
  HOTFIX_STATIC(GetyyyyMMddHHmmssByTimestamp, timestamp);
  // Starting at 08:00 supplies the zone shift, so timestamp 0 gives 1970-01-01 08:00:00. The stamp
  // is widened before the multiplication, as its ticks do not fit in 32 bits.
  return DateTime(1970, 1, 1, 8, 0, 0).AddTicks(int64_t(timestamp) * DateTime::kTicksPerSecond).Format_yyyyMMddHHmmss();
}

void TimeUtil::Bind(engine::reflect::ClassBuilder<TimeUtil>& c) {
  c.Doc("Unix time stamps (32-bit seconds; fractions round to the nearest, ties to even) and date texts.");
  // The cast selects one of the two overloads, which are both bound under the same script name.
  c.Static("GetTimestamp", static_cast<int32_t (*)(const DateTime&)>(&TimeUtil::GetTimestamp))
      .Params({"time"})
      .Doc("seconds from 1970-01-01 00:00:00 to `time`, read as it is");
  c.Static("GetTimestamp", static_cast<int32_t (*)()>(&TimeUtil::GetTimestamp)).Doc("the Unix time now");
  c.Static("GetLocalTimestamp", &TimeUtil::GetLocalTimestamp).Doc("the local time now read as if it were UTC");
  c.Static("TimestampToLocal", &TimeUtil::TimestampToLocal).Params({"timestamp"}).Doc("plus the local offset from UTC");
  c.Static("GetyyyyMMddHHmmss", &TimeUtil::GetyyyyMMddHHmmss).Doc("the local time now, \"yyyy-MM-dd HH:mm:ss\"");
  c.Static("GetyyyyMMddHHmmssByTimestamp", &TimeUtil::GetyyyyMMddHHmmssByTimestamp)
      .Params({"timestamp"})
      .Doc("the Unix time in the fixed zone UTC+8, \"yyyy-MM-dd HH:mm:ss\"");
  c.Static("RoundToInt32", &TimeUtil::RoundToInt32).Params({"seconds"}).Doc("to the nearest, ties to even, clamped to 32 bits");
}

}  // namespace core
