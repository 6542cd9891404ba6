/*
 * Picks the start-up address at each read and exposes the launcher's addresses to scripts.
 */
#include "launch/URLSetting.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace launch {

std::string URLSetting::START_UP_URL() {
  HOTFIX_STATIC(START_UP_URL);
  engine::Engine* e = engine::Engine::TryCurrent();
  if (!e) return {};
  // An unset preference reads as 0 and selects the release address; a stored 1 selects
  // "startup_url_test".
  const bool test = e->GetPrefs().GetInt(TEST_MODE_KEY, 0) > 0;
  try {
    return e->GetSettings().GetString(test ? "startup_url_test" : "startup_url_release");
  } catch (const engine::SettingsError& err) {
    // A settings failure is logged and becomes an empty address instead of an exception, so
    // callers have to handle an empty result.
    engine::Log::Error(err.what());
    return {};
  }
}

void URLSetting::Bind(engine::reflect::ClassBuilder<URLSetting>& c) {
  c.Doc("The server addresses of the launcher, the updater and the platform services.");
  c.Constant("TEST_MODE_KEY", TEST_MODE_KEY);
  c.StaticProperty("START_UP_URL", &START_UP_URL).Doc("the release start-up URL, or the test one when \"TestMode\" > 0");
  // SERVER_RESOURCE_URL is a reference, so its address is that of the resources' own string and a
  // script's write reaches it directly; REPORT_ERROR_URL works the same way.
  c.StaticField("SERVER_RESOURCE_URL", &SERVER_RESOURCE_URL);
  c.StaticField("APP_DOWNLOAD_URL", &APP_DOWNLOAD_URL);
  c.StaticField("LOGIN_URL", &LOGIN_URL);
  c.StaticField("REPORT_ERROR_URL", &REPORT_ERROR_URL).Doc("empty: the log does not capture the engine's errors for upload");
  c.StaticField("SERVER_LIST_URL", &SERVER_LIST_URL);
  c.StaticField("NOTICE_URL", &NOTICE_URL);
}

}  // namespace launch
