/*
 * Turns a Unix time into the local zone's UTC offset or text through localtime_r.
 */
#include "engine/core/LocalTime.h"

#include <cstdio>

namespace engine {

int64_t LocalUtcOffsetSeconds(std::time_t t) {
  std::tm local{};
  if (!::localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

size_t FormatLocalTime(std::time_t t, char* out) {
  std::tm local{};
  // A failed conversion formats a zeroed tm, giving "1900-01-00 00:00:00".
  if (!::localtime_r(&t, &local)) local = std::tm{};
  return std::strftime(out, 20, "%Y-%m-%d %H:%M:%S", &local);
}

std::string FormatLocalTime(std::time_t t) {
  char buf[32];
  size_t n = FormatLocalTime(t, buf);
  return std::string(buf, n);
}

}  // namespace engine
