#pragma once
// Starts the crash-reporting service and supplies the extra device data of its reports.
// The application id (10 hexadecimal digits) is the setting "crash_report_app_id"; the
// reports go to "crash_reports" under the persistent folder.

#include <map>
#include <string>

#include "engine/reflect/Script.h"

namespace services {

class CrashReportSDK {
  SCRIPT_CLASS(CrashReportSDK)

 public:
  // The application id of the last Init; empty before.
  static std::string appId;

  // Called first by the platform start-up. Without a valid application id the service
  // stays off (logged as a warning).
  static void Init();

  // The extra data of a report: screen, device, graphics device and memory, and the
  // engine's version (under "engineVersion").
  static std::map<std::string, std::string> ExtraDataHandler();

  static bool IsValidAppId(const std::string& id);
};

}  // namespace services
