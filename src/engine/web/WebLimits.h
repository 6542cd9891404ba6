#pragma once
// The limits that keep a web request from hanging or swallowing memory when the other
// end misbehaves, read from the settings "web.*":
//
// - a connection (name look-up, TCP and TLS) that is not open after
//   "web.connect_timeout_seconds" fails;
// - a transfer that moves fewer than "web.stall_bytes_per_second" bytes a second for
//   "web.stall_seconds" seconds in a row is stalled and fails; this covers a server
//   that accepts and never answers, one that stops after its headers, and a redirect to
//   such a server;
// - a response body may hold at most "web.response_cap_mb" unless the request sets a
//   cap of its own (WebRequest::SetMaxBytes); past it the request fails.
//
// The two narrower caps are for callers that know what they fetch: short server texts
// (version files, lists) take "web.text_cap_kb", and a bundle whose size the server
// listed may exceed that size by "web.bundle_cap_margin_kb".

#include <cstdint>
#include <string>

namespace engine {

class Settings;

struct WebLimits {
  double connectTimeoutSeconds = 10;
  int64_t stallBytesPerSecond = 1024;
  int64_t stallSeconds = 15;
  uint64_t responseCapBytes = uint64_t(256) << 20;
  uint64_t textCapBytes = uint64_t(256) << 10;
  uint64_t bundleCapMarginBytes = uint64_t(64) << 10;

  // Throws SettingsError naming the key for a value of the wrong type or not above 0.
  static WebLimits FromSettings(const Settings& settings);
  // The running engine's limits; the defaults without an engine. A bad setting is
  // logged and its default used, so a request never fails for it.
  static WebLimits Current();

  // The cap of a bundle download: its listed size in kilobytes plus the margin, or, when
  // the list gave no positive size, the cap of any response; never above that cap.
  uint64_t BundleCap(int64_t listedKilobytes) const;
};

// "256 KB", "12 MB", "1000 bytes": a byte count as it reads best in a message.
std::string FormatByteCount(uint64_t bytes);

}  // namespace engine
