/*
 * Checks that starting the crash report service passes on the configured application id and the
 * device data, by reading back the report files it writes. The steps have a fixed order: settings
 * first, then Init(), then an error, then Flush(), and only then the files. Errors reach the
 * reports in two ways, by a direct ReportException() call and through the engine's log. An invalid
 * application id has to leave the service off.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Screen.h"
#include "engine/platform/CrashReport.h"
#include "services/CrashReportSDK.h"
#include "support/HostFixture.h"
#include "support/ReportFiles.h"

using services::CrashReportSDK;

namespace {

class CrashReportSDKTest : public testsupport::HostTest {
 protected:
  // Call it before Init(). The screen size is set through the engine and not through the device
  // settings, yet it ends up in the same extra data.
  void SetDevice() {
    auto& s = E().MutableSettings();
    s.Set("crash_report_app_id", "a1b2c3d4e5");
    engine::Screen::SetResolution(1080, 1920);
    s.SetJson("device", nlohmann::json{{"model", "Pixel-X"},
                                   {"name", "bench"},
                                   {"type", "Handheld"},
                                   {"unique_id", "uid-1"},
                                   {"graphics", "Mali-G78"},
                                   {"graphics_id", 7},
                                   {"graphics_vendor", "ARM"},
                                   {"graphics_vendor_id", 5045},
                                   {"graphics_version", "OpenGL ES 3.2"},
                                   {"memory_mb", 7680},
                                   {"graphics_memory_mb", 2048}});
  }
};

TEST_F(CrashReportSDKTest, InitStartsTheServiceWithTheExtraData) {
  SetDevice();
  CrashReportSDK::Init();
  ASSERT_TRUE(engine::CrashReport::IsStarted());
  EXPECT_EQ(engine::CrashReport::AppId(), "a1b2c3d4e5");
  EXPECT_EQ(engine::CrashReport::ReportsFolder(), dir_.Path() / "persistent/crash_reports");
  engine::CrashReport::ReportException("LogError", "error", "x");
  engine::CrashReport::Flush();
  auto reports = testsupport::ReadReports(engine::CrashReport::ReportsFolder(), "handled-");
  ASSERT_EQ(reports.size(), 1u);
  // The extra data, in key order as the report lists it.
  std::string expected =
      "-- extra data\n"
      "ScreenSolution: 1080x1920\n"
      "deviceModel: Pixel-X\n"
      "deviceName: bench\n"
      "deviceType: Handheld\n"
      "deviceUId: uid-1\n"
      "engineVersion: " + std::string(engine::Engine::Version()) + "\n"
      "gDId: 7\n"
      "gDName: Mali-G78\n"
      "gDVdr: ARM\n"
      "gDVdrID: 5045\n"
      "gDVer: OpenGL ES 3.2\n"
      "graphicsMemorySize: 2048\n"
      "systemMemorySize: 7680\n"
      "-- log\n";
  // The expected block runs from its heading to the log heading, so a missing, surplus or
  // misplaced entry breaks the match. Capitals sort before small letters, which puts
  // ScreenSolution first.
  EXPECT_NE(reports[0].find(expected), std::string::npos) << reports[0];
  // The two lines must stand next to each other, in this order.
  EXPECT_NE(reports[0].find("[Log] extra handler\n[Info] Package extra data\n"), std::string::npos) << reports[0];
}

// Nothing is called on the SDK after Init(): the logged error alone makes the report, with its
// message as the reason. The warning makes none, so there is one file.
TEST_F(CrashReportSDKTest, EngineErrorsAreReportedByTheServiceItself) {
  SetDevice();
  CrashReportSDK::Init();
  engine::Log::Warning("ignored");
  engine::Log::Error("texture missing");
  engine::CrashReport::Flush();
  auto reports = testsupport::ReadReports(engine::CrashReport::ReportsFolder(), "handled-");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("name: Error\nreason: texture missing\n"), std::string::npos);
}

TEST_F(CrashReportSDKTest, WithoutAValidApplicationIdTheServiceStaysOff) {
  testsupport::LogCapture log;
  // columns: the setting's value
  for (const char* id : {"", "a1b2c3d4e", "a1b2c3d4e5f", "a1b2c3d4eX"}) {
    // The values are empty, nine digits, eleven digits, and ten characters with one that is not
    // hexadecimal.
    E().MutableSettings().Set("crash_report_app_id", id);
    CrashReportSDK::Init();
    EXPECT_FALSE(engine::CrashReport::IsStarted()) << id;
  }
  // Checked once after the loop, so it shows that the message was logged, not how often.
  EXPECT_TRUE(log.Contains("\"crash_report_app_id\" must be 10 hexadecimal digits"));
}

}  // namespace
