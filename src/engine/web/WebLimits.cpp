/*
 * Turns the "web.*" settings into checked byte and time limits for web requests. FromSettings
 * starts from the struct's defaults, reads each key through helpers that throw on a value not
 * above 0, and scales sizes to bytes. Current wraps it for the running engine and swaps the throw
 * for a log line. No result is cached, so each call to Current reads the settings again.
 */
#include "engine/web/WebLimits.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Settings.h"

namespace engine {

namespace {

[[noreturn]] void NotPositive(const Settings& s, std::string_view key, std::string_view what) {
  throw SettingsError(fmt::format("settings file {}: key \"{}\" must be {} above 0",
                                  s.File().empty() ? "(built-in)" : s.File().string(), key, what));
}

int64_t PositiveInt(const Settings& s, std::string_view key, int64_t fallback) {
  const int64_t v = s.GetInt(key, fallback);
  if (v <= 0) NotPositive(s, key, "a whole number");
  return v;
}

// A size in `unit` bytes, kept from overflowing on absurd values.
uint64_t Size(const Settings& s, std::string_view key, uint64_t fallbackBytes, uint64_t unit) {
  // The fallback is turned into units and back, so a default must be a whole multiple of `unit`:
  // 256 MB becomes 256, then 256 << 20.
  const int64_t v = PositiveInt(s, key, int64_t(fallbackBytes / unit));
  constexpr uint64_t kMost = uint64_t(1) << 50;
  // Comparing by division avoids the overflow that multiplying first could cause; with MB units,
  // values past 2^30 give 2^50 bytes.
  return uint64_t(v) > kMost / unit ? kMost : uint64_t(v) * unit;
}

}  // namespace

WebLimits WebLimits::FromSettings(const Settings& s) {
  const WebLimits d;
  WebLimits l;
  l.connectTimeoutSeconds = s.GetNumber("web.connect_timeout_seconds", d.connectTimeoutSeconds);
  // Written as !(x > 0) so that NaN is refused too.
  if (!(l.connectTimeoutSeconds > 0) || !std::isfinite(l.connectTimeoutSeconds)) {
    NotPositive(s, "web.connect_timeout_seconds", "a number of seconds");
  }
  l.stallBytesPerSecond = PositiveInt(s, "web.stall_bytes_per_second", d.stallBytesPerSecond);
  l.stallSeconds = PositiveInt(s, "web.stall_seconds", d.stallSeconds);
  l.responseCapBytes = Size(s, "web.response_cap_mb", d.responseCapBytes, uint64_t(1) << 20);
  l.textCapBytes = Size(s, "web.text_cap_kb", d.textCapBytes, uint64_t(1) << 10);
  l.bundleCapMarginBytes = Size(s, "web.bundle_cap_margin_kb", d.bundleCapMarginBytes, uint64_t(1) << 10);
  return l;
}

WebLimits WebLimits::Current() {
  Engine* e = Engine::TryCurrent();
  if (!e) return {};
  try {
    return FromSettings(e->GetSettings());
  } catch (const SettingsError& err) {
    Log::Error(fmt::format("{}; web requests use the default limits", err.what()));
    // One bad key drops the whole set, good values included.
    return {};
  }
}

uint64_t WebLimits::BundleCap(int64_t listedKilobytes) const {
  if (listedKilobytes <= 0) return responseCapBytes;
  const uint64_t listed = uint64_t(listedKilobytes) << 10;  // a 32-bit list entry: no overflow
  // With the defaults, 1000 listed KB give 1024000 + 65536 = 1089536 bytes.
  return std::min(responseCapBytes, listed + bundleCapMarginBytes);
}

std::string FormatByteCount(uint64_t bytes) {
  constexpr uint64_t kKB = 1024, kMB = kKB * 1024;
  // Only exact multiples are shortened, so no digits are lost: 1536 stays "1536 bytes".
  if (bytes >= kMB && bytes % kMB == 0) return fmt::format("{} MB", bytes / kMB);
  if (bytes >= kKB && bytes % kKB == 0) return fmt::format("{} KB", bytes / kKB);
  return fmt::format("{} bytes", bytes);
}

}  // namespace engine
