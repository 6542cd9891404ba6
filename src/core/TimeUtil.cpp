#include "core/TimeUtil.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "engine/core/LocalTime.h"

int32_t TimeUtil::RoundToInt32(double seconds) {
  double whole = std::floor(seconds);
  double rest = seconds - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  constexpr double lo = double(std::numeric_limits<int32_t>::min()), hi = double(std::numeric_limits<int32_t>::max());
  if (std::isnan(whole)) return 0;
  return int32_t(std::clamp(whole, lo, hi));
}

int32_t TimeUtil::GetTimestamp(const DateTime& time) {
  return RoundToInt32(double(time.Ticks() - DateTime::kUnixEpochTicks) / double(DateTime::kTicksPerSecond));
}

int32_t TimeUtil::GetTimestamp() { return GetTimestamp(DateTime::UtcNow()); }

int32_t TimeUtil::GetLocalTimestamp() { return GetTimestamp(DateTime::Now()); }

int32_t TimeUtil::TimestampToLocal(int32_t timestamp) {
  int64_t shifted = int64_t(timestamp) + engine::LocalUtcOffsetSeconds(std::time(nullptr));
  return int32_t(std::clamp<int64_t>(shifted, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string TimeUtil::GetyyyyMMddHHmmss() { return DateTime::Now().Format_yyyyMMddHHmmss(); }

std::string TimeUtil::GetyyyyMMddHHmmssByTimestamp(int32_t timestamp) {
  return DateTime(1970, 1, 1, 8, 0, 0).AddTicks(int64_t(timestamp) * DateTime::kTicksPerSecond).Format_yyyyMMddHHmmss();
}
