/*
 * Checks the configured application id, starts the crash reporter and gives it a handler for extra
 * device data. Init stops early when the id is invalid or the reporter does not start, so the
 * exception handler and the extra data are set up only for a running reporter. ExtraDataHandler is
 * then called back by the reporter and builds its map afresh on each call.
 */
#include "services/CrashReportSDK.h"

#include <cctype>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/platform/CrashReport.h"
#include "engine/platform/SystemInfo.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/ServiceSettings.h"

namespace services {

std::string CrashReportSDK::appId;

bool CrashReportSDK::IsValidAppId(const std::string& id) {
  HOTFIX_STATIC(IsValidAppId, id);
  // The length is tested first, then each character, in either letter case. "0a1B2c3D4e" passes,
  // while "0x12345678" also has ten characters but fails on the "x".
  if (id.size() != 10) return false;
  // Taken as unsigned char because std::isxdigit is undefined for negative values.
  for (unsigned char c : id) {
    if (!std::isxdigit(c)) return false;
  }
  return true;
}

void CrashReportSDK::Init() {
  HOTFIX_STATIC(Init);
  engine::Engine& e = engine::Engine::Current();
  std::string id;
  try {
    id = e.GetSettings().GetString("crash_report_app_id");
  } catch (const engine::SettingsError& err) {
    // A settings error is not fatal: the id stays empty, fails the check below and leaves crash
    // reports off with a second warning.
    engine::Log::Warning(err.what());
  }
  if (!IsValidAppId(id)) {
    engine::Log::Warningf("crash reports are off: the setting \"crash_report_app_id\" must be 10 hexadecimal digits, not \"{}\"",
                          id);
    return;
  }
  // Assigned only after the check, so a rejected id never replaces an earlier accepted one.
  appId = id;
  // The configuration calls come before Start, which takes the id and the report folder.
  engine::CrashReport::SetDebugMode(services::ServiceSettings::Debug);
  engine::CrashReport::ConfigDefault();
  engine::CrashReport::ConfigAutoReportLogLevel(engine::LogType::Error);
  engine::CrashReport::ConfigAutoQuitApplication(false);
  engine::CrashReport::RegisterLogCallback(nullptr);
  if (!engine::CrashReport::Start(appId, e.GetSettings().PersistentDir() / "crash_reports")) return;
  engine::CrashReport::EnableExceptionHandler();
  engine::CrashReport::SetExtraDataHandler(&CrashReportSDK::ExtraDataHandler);
}

std::map<std::string, std::string> CrashReportSDK::ExtraDataHandler() {
  HOTFIX_STATIC(ExtraDataHandler);
  using engine::SystemInfo;
  engine::CrashReport::Log(engine::CrashLogLevel::Log, "extra handler");
  // The keys are the field names that appear in the reports. Numbers are turned into text because
  // the map holds strings only; a 1920 by 1080 screen gives "1920x1080".
  std::map<std::string, std::string> extra{
      {"ScreenSolution", fmt::format("{0}x{1}", engine::Screen::Width(), engine::Screen::Height())},
      {"deviceModel", SystemInfo::DeviceModel()},
      {"deviceName", SystemInfo::DeviceName()},
      {"deviceType", SystemInfo::DeviceType()},
      {"deviceUId", SystemInfo::DeviceUniqueIdentifier()},
      {"gDId", std::to_string(SystemInfo::GraphicsDeviceID())},
      {"gDName", SystemInfo::GraphicsDeviceName()},
      {"gDVdr", SystemInfo::GraphicsDeviceVendor()},
      {"gDVer", SystemInfo::GraphicsDeviceVersion()},
      {"gDVdrID", std::to_string(SystemInfo::GraphicsDeviceVendorID())},
      {"graphicsMemorySize", std::to_string(SystemInfo::GraphicsMemorySize())},
      {"systemMemorySize", std::to_string(SystemInfo::SystemMemorySize())},
      {"engineVersion", std::string(engine::Engine::Version())},
  };
  engine::CrashReport::Log(engine::CrashLogLevel::Info, "Package extra data");
  return extra;
}

void CrashReportSDK::Bind(engine::reflect::ClassBuilder<CrashReportSDK>& c) {
  c.Doc("Starts the crash-reporting service and supplies the extra device data of its reports.");
  // A getter without a setter, so scripts can read the id but not assign it.
  c.StaticProperty("appId", [] { return appId; });
  c.Static("Init", &Init);
  c.Static("ExtraDataHandler", &ExtraDataHandler);
  c.Static("IsValidAppId", &IsValidAppId).Params({"id"});
}

}  // namespace services
