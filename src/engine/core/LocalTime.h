#pragma once
// The local wall clock: the zone offset and the "yyyy-MM-dd HH:mm:ss" text of an instant,
// as the operating system's zone settings (TZ) give them.

#include <cstdint>
#include <ctime>
#include <string>

namespace engine {

// Seconds east of UTC of the local zone at the instant `t` (Unix seconds).
int64_t LocalUtcOffsetSeconds(std::time_t t);

// "yyyy-MM-dd HH:mm:ss" of the Unix time `t` in the local zone.
std::string FormatLocalTime(std::time_t t);

// The same text into `out` (at least 20 bytes); returns the length (19). No allocation.
size_t FormatLocalTime(std::time_t t, char* out);

}  // namespace engine
