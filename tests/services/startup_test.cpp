// The start-up of every platform service: the fixed order, and a service that fails to
// start is reported by the crash reporter started before it while the rest still start.

#include <gtest/gtest.h>

#include <filesystem>

#include "ServicesFixture.h"
#include "engine/platform/CrashReport.h"
#include "services/Logger.h"
#include "services/CloudAnalyticsSDK.h"
#include "services/GameServicesSDK.h"
#include "services/RewardedVideo.h"
#include "services/SDK.h"

using services::CloudAnalyticsSDK;
using services::GameServicesSDK;
using services::Logger;
using services::RewardedVideo;
using services::SDK;

namespace {

class StartupTest : public servicestest::ServicesTest {
 protected:
  StartupTest() {
    Logger::ResetState();
    E().MutableSettings().Set("crash_report_app_id", "0123456789");
  }
  ~StartupTest() override { engine::CrashReport::Stop(); }

  // The sequence number of a service's first journal line.
  int64_t FirstSeq(const std::string& service) {
    auto lines = Journal(service);
    return lines.empty() ? -1 : lines.front()["seq"].get<int64_t>();
  }
};

TEST_F(StartupTest, ServicesStartInTheirFixedOrder) {
  SDK::Initialize();
  EXPECT_TRUE(engine::CrashReport::IsStarted());
  const char* order[] = {"game_services", "cloud_analytics", "ads", "notifications", "event_analytics", "attribution"};
  int64_t previous = 0;
  for (const char* service : order) {
    int64_t seq = FirstSeq(service);
    EXPECT_GT(seq, previous) << service << " started out of order";
    previous = seq;
  }
  EXPECT_EQ(Calls("attribution", "StartSDK").size(), 1u);
}

TEST_F(StartupTest, AServiceThatFailsToStartIsReportedAndTheRestStillStart) {
  E().MutableSettings().Set("services.ads.fill", "sometimes");  // not a boolean: the ads fail to start
  SDK::Initialize();
  engine::CrashReport::Flush();
  bool reported = false;
  for (const std::string& line : Logger::PendingErrors()) reported |= line.find("RewardedVideo failed to start") != std::string::npos;
  EXPECT_TRUE(reported);
  int reports = 0;
  for (auto& entry : std::filesystem::directory_iterator(engine::CrashReport::ReportsFolder())) {
    reports += entry.path().filename().string().starts_with("handled-");
  }
  EXPECT_GE(reports, 1);
  EXPECT_EQ(FirstSeq("ads"), -1);
  EXPECT_GT(FirstSeq("attribution"), FirstSeq("event_analytics"));
}

}  // namespace

namespace {

// The shipped settings start every service: the keys have the types the services read,
// and an ad loads from the simulated network.
TEST_F(StartupTest, TheShippedSettingsStartEveryService) {
  engine::Settings shipped = engine::Settings::Load(IRONVALE_CONFIG);
  shipped.SetPersistentDir(dir_.Path() / "persistent");
  shipped.Set("services.ads.load_delay_ms", 0);
  E().MutableSettings() = shipped;
  bool loaded = false;
  RewardedVideo::OnRewardedVideoAdLoaded().Add([&] { loaded = true; });
  SDK::Initialize();
  ASSERT_TRUE(StepUntil([&] { return loaded && CloudAnalyticsSDK::IsReady() && GameServicesSDK::GetIsLoginOver(); }));
  for (const char* service : {"game_services", "cloud_analytics", "ads", "notifications", "event_analytics", "attribution"}) {
    EXPECT_GT(FirstSeq(service), 0) << service;
  }
  // The conversion answer of the attribution service reached its log.
  ASSERT_TRUE(StepUntil([&] { return !Calls("attribution", "Log").empty(); }));
  EXPECT_EQ(Calls("attribution", "Log")[0]["event"], "didReceiveConversionData");
  // No key or identifier of the settings is written whole.
  for (const char* key : {"services.event_analytics.app_id", "services.attribution.dev_key", "services.ads.sdk_key",
                          "services.ads.ad_unit_id"}) {
    const std::string secret = shipped.GetString(key);
    for (const char* service : {"game_services", "cloud_analytics", "ads", "event_analytics", "attribution"}) {
      for (auto& line : Journal(service)) EXPECT_EQ(line.dump().find(secret), std::string::npos) << key << " in " << service;
    }
  }
}

}  // namespace
