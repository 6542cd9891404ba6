#pragma once
// The server addresses of the launcher, the updater and the platform services. The
// start-up address is computed on every read from the stored preference "TestMode"
// (above 0: the test server) and the settings "startup_url_release" and
// "startup_url_test"; the other addresses start empty and are set by the updater and
// the scripts. The two that lower libraries read are theirs, held here by reference
// under the names the scripts know: the resource server's address belongs to the
// resources (AssetBundles::ResourceSettings), the error-report address to the log
// (services::ServiceSettings).

#include <string>
#include <string_view>

#include "engine/reflect/Script.h"
#include "resources/ResourceSettings.h"
#include "services/ServiceSettings.h"

namespace launch {

class URLSetting {
  SCRIPT_CLASS(URLSetting)

 public:
  static constexpr std::string_view TEST_MODE_KEY = "TestMode";

  // Empty when no engine runs or the setting is missing.
  static std::string START_UP_URL();

  static inline std::string& SERVER_RESOURCE_URL = AssetBundles::ResourceSettings::ServerResourceUrl;
  static inline std::string APP_DOWNLOAD_URL;
  static inline std::string LOGIN_URL;
  // When empty the log does not capture the engine's errors for upload.
  static inline std::string& REPORT_ERROR_URL = services::ServiceSettings::ReportErrorUrl;
  static inline std::string SERVER_LIST_URL;
  static inline std::string NOTICE_URL;
};

}  // namespace launch
