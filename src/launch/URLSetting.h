#pragma once
// The server addresses of the launcher, the updater and the platform services. The
// start-up address is computed on every read from the stored preference "TestMode"
// (above 0: the test server) and the settings "startup_url_release" and
// "startup_url_test"; the other addresses start empty and are set by the updater and
// the scripts. A plain static holder with no link-time presence, so that every library
// (the log included) can read it.

#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

class URLSetting {
 public:
  static constexpr std::string_view TEST_MODE_KEY = "TestMode";

  // Empty when no engine runs or the setting is missing.
  static std::string START_UP_URL();

  static inline std::string SERVER_RESOURCE_URL;
  static inline std::string APP_DOWNLOAD_URL;
  static inline std::string LOGIN_URL;
  // When empty the log does not capture the engine's errors for upload.
  static inline std::string REPORT_ERROR_URL;
  static inline std::string SERVER_LIST_URL;
  static inline std::string NOTICE_URL;
};

inline std::string URLSetting::START_UP_URL() {
  engine::Engine* e = engine::Engine::TryCurrent();
  if (!e) return {};
  const bool test = e->GetPrefs().GetInt(TEST_MODE_KEY, 0) > 0;
  try {
    return e->GetSettings().GetString(test ? "startup_url_test" : "startup_url_release");
  } catch (const engine::SettingsError& err) {
    engine::Log::Error(err.what());
    return {};
  }
}
