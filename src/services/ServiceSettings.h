#pragma once
// What the launcher decides for the log and the platform services, kept here where they
// read it: the services' debug-log switch and the error-report address. The scripts see
// them as Config.Debug and URLSetting.REPORT_ERROR_URL, which are these same variables
// (the launcher's classes hold references to them), so a value set on either side is
// the one the log and the services read. Main thread.

#include <string>

namespace services {

struct ServiceSettings {
  // Passed to the platform services as their debug-log switch when they start.
  static inline bool Debug = false;
  // Where the log uploads its report lines. When empty the log does not capture the
  // engine's errors for upload.
  static inline std::string ReportErrorUrl;
};

}  // namespace services
