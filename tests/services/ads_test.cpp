// Rewarded video against the simulated mediation network, whose callbacks come from its
// own thread: the retry back-off and its reset, readiness checks while a retry waits,
// the show flow and its events, and the revenue accounting with its stored values.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "ServicesFixture.h"
#include "services/CloudAnalyticsSDK.h"
#include "services/Logger.h"
#include "services/RewardedVideo.h"
#include "services/backend/SimulatedAdNetwork.h"

using services::CloudAnalyticsSDK;
using services::Logger;
using services::RewardedVideo;
using services::SimulatedAdNetwork;

namespace {

// Drives the rewarded video code with all simulated delays at zero, so a test waits only for the
// network's thread to answer. The two counters are how the tests see callbacks: they are compared
// inside StepUntil, never assumed after a fixed number of frames.
class AdsTest : public servicestest::ServicesTest {
 protected:
  // Tests that call Restart() repeat Configure() afterwards, and add their event handlers again,
  // before they start the SDK.
  AdsTest() { Configure(); }

  void Configure() {
    Logger::ResetState();
    auto& s = E().MutableSettings();
    s.Set("services.ads.ad_unit_id", "0123456789abcdef");
    s.Set("services.ads.sdk_key", std::string(86, 'k'));
    s.Set("services.ads.init_delay_ms", 0);
    s.Set("services.ads.load_delay_ms", 0);
    s.Set("services.ads.show_delay_ms", 0);
    s.Set("services.cloud_analytics.ready_delay_ms", 0);
  }
  // The cast to a reference throws std::bad_cast if another platform is installed, so a test
  // cannot go on with the wrong network.
  SimulatedAdNetwork& Network() { return dynamic_cast<SimulatedAdNetwork&>(RewardedVideo::Platform()); }
  void SetFill(bool fill) {
    // The parameters are read, changed and written back as a whole, so a value set earlier, such
    // as a load delay, stays as it was.
    auto p = Network().GetParams();
    p.fill = fill;
    Network().SetParams(p);
  }
  // The defaults are written too: a call that gives only the revenue turns the reward back on and
  // display failures off.
  void SetShow(double revenue, bool reward = true, bool displayFails = false) {
    auto p = Network().GetParams();
    p.revenue = revenue;
    p.reward = reward;
    p.displayFails = displayFails;
    Network().SetParams(p);
  }
  // Starts the SDK with cloud analytics ready, and waits for the first load's answer.
  void StartWithAd(bool fill = true) {
    // The fill setting and the handler must be in place before InitializeSdk(), because the first
    // load can be answered at once.
    SetFill(fill);
    CloudAnalyticsSDK::Initialize();
    RewardedVideo::OnRewardedVideoAdLoaded().Add([this] { ++loaded; });
    RewardedVideo::InitializeSdk();
    // Without fill there is no loaded event to wait for, so a retry attempt above zero marks the
    // first answer. Waiting for cloud analytics as well keeps later LogEvent calls from being held
    // back and missing from the journal. A failed ASSERT ends this helper only; the calling test's
    // next lines still run.
    ASSERT_TRUE(StepUntil([&] { return CloudAnalyticsSDK::IsReady() && (fill ? loaded > 0 : RewardedVideo::RetryAttempt() > 0); }));
  }
  // One paid impression of `revenue`, its callbacks all delivered.
  void Impression(double revenue) {
    // The revenue has to be set before the show. The counter below is compared with its earlier
    // value because it keeps growing over several impressions in one launch.
    SetShow(revenue);
    ASSERT_TRUE(StepUntil([] { return RewardedVideo::IsRewardedAdReady(); }));
    int before = closed;
    RewardedVideo::ShowRewardedAd("shop");
    ASSERT_TRUE(StepUntil([&] { return closed > before; }));
    // Two more frames let callbacks that follow the close reach the main thread before the caller
    // reads journals or stored values.
    Step(2);
  }
  // Event names in the order the journal holds them, which includes lines from before a Restart().
  std::vector<std::string> Sent(const std::string& service, const std::string& call) {
    std::vector<std::string> out;
    for (auto& line : Calls(service, call)) out.push_back(line["event"]);
    return out;
  }
  int Count(const std::vector<std::string>& v, const std::string& name) { return int(std::count(v.begin(), v.end(), name)); }

  int loaded = 0;
  // Advanced only by a handler that the test adds itself. Impression() waits on it, so without
  // that handler it runs into the StepUntil time limit.
  int closed = 0;
};

// The wait doubles with each failure, 2, 4, 8, 16, 32, 64, and then stays at 64. At the scale set
// below the first eight waits add up to 254 ms of real time, while the log still prints the
// unscaled seconds.
TEST_F(AdsTest, FailedLoadsBackOffUpTo64SecondsAndASuccessResetsTheSequence) {
  E().MutableSettings().Set("services.ads.retry_time_scale", 0.001);  // 2 s wait 2 ms
  testsupport::LogCapture log;
  StartWithAd(false);
  // Eight failures are needed so that the log holds the whole doubling sequence and two repeats of
  // the 64 s cap.
  ASSERT_TRUE(StepUntil([] { return RewardedVideo::RetryAttempt() >= 8; }));
  SetFill(true);
  ASSERT_TRUE(StepUntil([&] { return loaded > 0; }));
  EXPECT_EQ(RewardedVideo::RetryAttempt(), 0);
  // The next failure starts again at 2 s: an ad is ready now, so show it and let the
  // reload after it closes fail.
  SetFill(false);
  // The revenue plays no part here; the show only uses up the ready ad so that a new load follows.
  SetShow(0);
  RewardedVideo::ShowRewardedAd("test");
  ASSERT_TRUE(StepUntil([] { return RewardedVideo::RetryAttempt() == 1; }));

  std::vector<std::string> delays;
  // The text after " in " is the delay: a message ending in " in 16 s" gives "16 s". Searching
  // from the match onward ignores an earlier " in " in the line.
  for (const std::string& m : log.Messages(engine::LogType::Log)) {
    auto at = m.find("RewardedVideo: load failed");
    if (at != std::string::npos) delays.push_back(m.substr(m.find(" in ", at) + 4));
  }
  // Failures may go on after the eighth until the fill takes effect, so the list can be longer
  // than nine. That is why only the first eight and the last are compared.
  ASSERT_GE(delays.size(), 9u);
  const std::vector<std::string> expected{"2 s", "4 s", "8 s", "16 s", "32 s", "64 s", "64 s", "64 s"};
  EXPECT_EQ(std::vector<std::string>(delays.begin(), delays.begin() + 8), expected);
  EXPECT_EQ(delays.back(), "2 s");
}

// A game may poll readiness every frame, and those polls must not get round the back-off. The
// request count is taken while the retry waits and must be the same after five checks.
TEST_F(AdsTest, WhileARetryWaitsReadinessChecksStartNoLoad) {
  StartWithAd(false);  // real delays: the retry waits 2 s
  ASSERT_TRUE(RewardedVideo::IsRetryPending());
  int requests = Network().LoadRequestCount();
  EXPECT_EQ(RewardedVideo::GetLastErrorCode(), 204);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(RewardedVideo::IsRewardedAdReady());
  // A few frames give a load that a check had wrongly started the chance to show up in the count.
  Step(3);
  EXPECT_EQ(Network().LoadRequestCount(), requests);
}

// Once the timer has fired, nothing holds a readiness check back: three checks add three requests,
// even though the load started by the timer is still unanswered.
TEST_F(AdsTest, AfterTheRetryFiredEachCheckWithoutAnAdStartsALoad) {
  E().MutableSettings().Set("services.ads.retry_time_scale", 0.001);
  // A code other than 204 tells the two states apart: 300 is seen after a failure, 204 once the
  // next load has begun.
  E().MutableSettings().Set("services.ads.error_code", 300);
  StartWithAd(false);
  ASSERT_TRUE(StepUntil([] { return RewardedVideo::GetLastErrorCode() == 300; }));
  // The load the timer starts stays in flight, so no further failure re-arms the timer.
  auto p = Network().GetParams();
  // One minute is far beyond the ten seconds StepUntil allows, so no answer arrives during the
  // test.
  p.loadDelayMs = 60000;
  Network().SetParams(p);
  ASSERT_TRUE(StepUntil([] { return !RewardedVideo::IsRetryPending() && RewardedVideo::GetLastErrorCode() == 204; }));
  int requests = Network().LoadRequestCount();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(RewardedVideo::IsRewardedAdReady());
  EXPECT_EQ(Network().LoadRequestCount(), requests + 3);
}

// The configured 300 differs from the 204 reported while no failure is held, so a code cleared too
// early would be noticed.
TEST_F(AdsTest, TheLastLoadFailuresCodeIsHeldUntilTheNextLoad) {
  E().MutableSettings().Set("services.ads.error_code", 300);
  StartWithAd(false);  // the retry waits 2 s
  ASSERT_TRUE(StepUntil([] { return RewardedVideo::GetLastErrorCode() == 300; }));
  Step(10);
  EXPECT_EQ(RewardedVideo::GetLastErrorCode(), 300);
}

// One launch per outcome. A rewarded show raises play and then closed with true; a show without
// reward raises play alone; a display failure raises only play failed, even with the reward
// switched on.
TEST_F(AdsTest, ShowingRaisesTheEventsOnTheMainThread) {
  struct Case {
    bool reward;
    bool displayFails;
    std::vector<std::string> events;  // in the order raised
  };
  const Case cases[] = {{true, false, {"play", "closed true"}}, {false, false, {"play"}}, {true, true, {"play failed"}}};
  for (const Case& c : cases) {
    Restart();
    Configure();
    // Counting from zero makes two loads mean the ad that was shown and the one loaded after it.
    loaded = 0;
    std::vector<std::string> events;
    bool offMain = false;
    const auto mainId = std::this_thread::get_id();
    // Every handler goes through here. The flag stays set once any call came from another thread,
    // so one check at the end covers them all.
    auto note = [&](std::string e) {
      offMain |= std::this_thread::get_id() != mainId;
      events.push_back(std::move(e));
    };
    RewardedVideo::OnRewardedVideoAdPlay().Add([&] { note("play"); });
    RewardedVideo::OnRewardedVideoAdPlayFailed().Add([&] { note("play failed"); });
    RewardedVideo::OnRewardedVideoAdPlayClosed().Add([&](bool r) { note(r ? "closed true" : "closed false"); });
    StartWithAd();
    SetShow(0, c.reward, c.displayFails);
    RewardedVideo::ShowRewardedAd("daily");
    // Once the ad is gone the next load starts at once and brings a second ad.
    ASSERT_TRUE(StepUntil([&] { return loaded >= 2; }));
    // Lets a surplus event arrive before the list is compared.
    Step(2);
    EXPECT_EQ(events, c.events) << c.reward << c.displayFails;
    EXPECT_FALSE(offMain);
  }
}

// A display failure starts the next load at once, and that clears the held code. With the reload
// kept in flight, the 500 set below can never be reported, so 204 is the expected answer.
TEST_F(AdsTest, GetLastErrorCodeIsNoFillRightAfterADisplayFailure) {
  StartWithAd();
  auto p = Network().GetParams();
  p.displayFails = true;
  p.fill = false;
  p.loadDelayMs = 60000;  // the reload stays in flight
  p.errorCode = 500;
  Network().SetParams(p);
  bool failed = false;
  RewardedVideo::OnRewardedVideoAdPlayFailed().Add([&] { failed = true; });
  RewardedVideo::ShowRewardedAd("x");
  ASSERT_TRUE(StepUntil([&] { return failed; }));
  EXPECT_EQ(RewardedVideo::GetLastErrorCode(), 204);
}

// With the retry waiting there is no ad, so the call must raise neither play nor play failed, and
// must not reach the network.
TEST_F(AdsTest, ShowingWithoutAReadyAdDoesNothing) {
  StartWithAd(false);
  bool any = false;
  RewardedVideo::OnRewardedVideoAdPlay().Add([&] { any = true; });
  RewardedVideo::OnRewardedVideoAdPlayFailed().Add([&] { any = true; });
  RewardedVideo::ShowRewardedAd("x");
  Step(5);
  EXPECT_FALSE(any);
  EXPECT_EQ(Network().ShowCount(), 0);
}

// The total goes 0.1, then 0.13. The first impression passes 0.08 but not 0.12; the second passes
// 0.12 but not 0.16. The journal spans both launches, so a count of one for 0.08 shows that it was
// not sent again after the restart.
TEST_F(AdsTest, MilestonesAreReportedOncePerInstallationAcrossRestarts) {
  RewardedVideo::OnRewardedVideoAdPlayClosed().Add([this](bool) { ++closed; });
  StartWithAd();
  Impression(0.1);
  EXPECT_FLOAT_EQ(RewardedVideo::CurrentLTV(), 0.1f);
  auto attribution = Sent("attribution", "SendEvent");
  EXPECT_EQ(Count(attribution, "ltv_first_0.08"), 1);
  EXPECT_EQ(Count(attribution, "ltv_second_0.12"), 0);
  EXPECT_EQ(Count(Sent("cloud_analytics", "LogEvent"), "ltv_first_0.08"), 1);

  // A new engine on the same persistent folder: the total and the milestones were kept.
  Restart();
  Configure();
  loaded = closed = 0;
  RewardedVideo::OnRewardedVideoAdPlayClosed().Add([this](bool) { ++closed; });
  StartWithAd();
  // Nothing has been shown in this launch yet, so the value can only come from storage.
  EXPECT_FLOAT_EQ(RewardedVideo::CurrentLTV(), 0.1f);
  Impression(0.03);
  EXPECT_NEAR(RewardedVideo::CurrentLTV(), 0.13f, 1e-6);
  attribution = Sent("attribution", "SendEvent");
  EXPECT_EQ(Count(attribution, "ltv_first_0.08"), 1);
  EXPECT_EQ(Count(attribution, "ltv_second_0.12"), 1);
  EXPECT_EQ(Count(attribution, "ltv_third_0.16"), 0);
  // The mark that a milestone was reported is stored under the event's own name.
  EXPECT_EQ(E().GetPrefs().GetInt("ltv_second_0.12"), 1);
}

// The cache runs 0.004, 0.008, 0.012. Only the third sum reaches 0.01, so it is reported whole and
// the cache returns to zero.
TEST_F(AdsTest, SmallImpressionsAccumulateUntilACentIsReported) {
  RewardedVideo::OnRewardedVideoAdPlayClosed().Add([this](bool) { ++closed; });
  StartWithAd();
  // revenue of the impression, the stored cache after it, whether it reported the total
  struct Step_ {
    double revenue;
    float cache;
    bool reported;
  };
  const Step_ steps[] = {{0.004, 0.004f, false}, {0.004, 0.008f, false}, {0.004, 0.0f, true}};
  for (const Step_& s : steps) {
    // Comparing addresses picks out the third entry, which has the same revenue as the others.
    if (&s == &steps[2]) {
      // The last one after a restart: the cache survives it.
      Restart();
      Configure();
      loaded = closed = 0;
      RewardedVideo::OnRewardedVideoAdPlayClosed().Add([this](bool) { ++closed; });
      StartWithAd();
    }
    Impression(s.revenue);
    EXPECT_NEAR(E().GetPrefs().GetFloat("TaichiTroasCache"), s.cache, 1e-6) << s.revenue;
    auto totals = Calls("cloud_analytics", "LogEvent");
    // The journal also holds the events of each single impression; only the totals are kept for
    // the count.
    std::erase_if(totals, [](auto& l) { return l["event"] != "Total_Ads_Revenue_001"; });
    ASSERT_EQ(totals.size(), s.reported ? 1u : 0u);
    if (s.reported) {
      // The reported value is the full sum, not the 0.01 that triggered it.
      EXPECT_NEAR(totals[0]["properties"]["value"].get<double>(), 0.012, 1e-6);
      EXPECT_EQ(totals[0]["properties"]["currency"], "USD");
    }
  }
}

// One small impression, too little for a milestone or a reported total, so the journals hold just
// the events of the impression itself.
TEST_F(AdsTest, AnImpressionReportsItsRevenueEverywhereInOrder) {
  RewardedVideo::OnRewardedVideoAdPlayClosed().Add([this](bool) { ++closed; });
  StartWithAd();
  Impression(0.00123);
  auto revenue = Calls("attribution", "SendEvent");
  std::erase_if(revenue, [](auto& l) { return l["event"] != "ad_successRevenue"; });
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0]["properties"].dump(), R"({"af_revenue":"0.00123"})");

  auto cloud = Calls("cloud_analytics", "LogEvent");
  ASSERT_GE(cloud.size(), 2u);
  EXPECT_EQ(cloud[0]["event"], "ad_impression");
  EXPECT_EQ(cloud[1]["event"], "Ad_Impression_Revenue");
  std::vector<std::string> keys;
  // The ordered JSON type keeps insertion order, so this compares the order in which the
  // properties were written as well as their names.
  for (auto& [k, v] : cloud[0]["properties"].items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_position", "ad_source", "ad_unit_name", "ad_format", "value",
                                            "currency"}));
  EXPECT_EQ(cloud[0]["properties"]["ad_position"], "shop");
  EXPECT_EQ(cloud[0]["properties"]["value"].get<double>(), 0.00123);
  // The ad unit id is an identifier: the journal keeps only its first four characters.
  EXPECT_EQ(cloud[0]["properties"]["ad_unit_name"], "0123...");

  auto tracked = Calls("event_analytics", "Track");
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0]["event"], "ad_impression");
  EXPECT_EQ(tracked[0]["properties"], cloud[0]["properties"]);
  std::vector<std::string> added;
  // Each of these lines is identified by its first property, so the list gives the order of the
  // two counters.
  for (auto& line : Calls("event_analytics", "UserAdd")) added.push_back(line["properties"].begin().key());
  EXPECT_EQ(added, (std::vector<std::string>{"ad_revenue_num", "ad_num"}));
}

// The revenue text is padded to five decimals, so 0.5 becomes "0.50000". An impression of zero
// must add no journal line and leave the stored total alone.
TEST_F(AdsTest, AFiveDecimalRevenueTextAndAFreeImpressionSendsNothing) {
  RewardedVideo::OnRewardedVideoAdPlayClosed().Add([this](bool) { ++closed; });
  StartWithAd();
  Impression(0.5);
  auto revenue = Calls("attribution", "SendEvent");
  std::erase_if(revenue, [](auto& l) { return l["event"] != "ad_successRevenue"; });
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue.back()["properties"]["af_revenue"], "0.50000");
  // Whole journal sizes are compared, so an unexpected event of whatever name would be noticed.
  size_t sent = Journal("attribution").size(), logged = Journal("cloud_analytics").size();
  float ltv = E().GetPrefs().GetFloat("LTVKey");
  Impression(0);
  EXPECT_EQ(Journal("attribution").size(), sent);
  EXPECT_EQ(Journal("cloud_analytics").size(), logged);
  EXPECT_EQ(E().GetPrefs().GetFloat("LTVKey"), ltv);
}

}  // namespace
