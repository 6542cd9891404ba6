/*
 * Keeps one rewarded ad loaded, shows it on request and turns the platform's callbacks into events
 * and revenue reports. InitializeSdk starts the platform, whose initialised callback leads to
 * InitializeRewardedAds, which installs the ad callbacks and asks for the first load. From then on
 * a hidden ad or a failed display loads the next one at once, and a failed load goes through
 * StartLoadTimer and OnElapsed back to a new load. All of it shares one AdState per engine;
 * platform callbacks queue their game work with OnMain and touch the state directly only for the
 * error code and the next load.
 */
#include "services/RewardedVideo.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "engine/core/OrderedMap.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/platform/SystemInfo.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/AttributionSDK.h"
#include "services/CloudAnalyticsSDK.h"
#include "services/EventAnalyticsSDK.h"
#include "services/Logger.h"
#include "services/Loom.h"
#include "services/OneShotTimer.h"
#include "services/Redact.h"
#include "services/ReporterTool.h"
#include "services/backend/AdMediation.h"
#include "services/backend/ServiceJournal.h"

namespace services {

namespace {
using Json = nlohmann::ordered_json;

// The service's state for one engine. Platform callbacks and the timer reach it from
// their threads and touch only the error code and the platform's load call; both stop
// before the engine's objects go.
struct AdState : engine::EngineSystem {
  // The settings are read once, here; later changes to them do not reach a running service. The
  // platform is created here too, so the other methods use it without a null check.
  explicit AdState(engine::Engine& engine) {
    const engine::Settings& s = engine.GetSettings();
    adUnitId = s.GetString("services.ads.ad_unit_id");
    sdkKey = s.GetString("services.ads.sdk_key");
    retryTimeScale = s.GetNumber("services.ads.retry_time_scale", 1.0);
    platform = services::AdMediation::Create(s);
  }
  ~AdState() override { OnShutdown(); }
  void OnShutdown() override {
    // The platform is stopped before the timer goes, while the state its callbacks point to still
    // exists. The destructor runs this as well, so Stop may be called more than once.
    if (platform) platform->Stop();
    loadTimer.reset();
  }

  RewardedVideo::OnRewardedVideoAdPlayClosedEvent onPlayClosed;
  engine::Event<> onLoaded, onPlay, onPlayFailed, onClicked;
  std::string adUnitId, sdkKey;  // fixed after construction: read from platform threads
  double retryTimeScale = 1;
  // Failed loads since the last successful one; changed on the main thread only.
  int _retryAttempt = 0;
  // Null until the first failed load, then reused for every retry.
  std::unique_ptr<OneShotTimer> loadTimer;
  float _curLTV = 0;
  // Atomic because platform threads write it while the main thread may be reading it.
  std::atomic<int> _lastErrorCode{RewardedVideo::kNoFill};
  // Set by ShowRewardedAd and reported later as "ad_position" when the impression's revenue
  // arrives.
  std::string _scenario;
  // Declared last and therefore destroyed first, before the strings and the error code that its
  // callbacks use.
  std::unique_ptr<services::AdMediation> platform;
};
AdState& Ads() { return engine::Engine::Current().System<AdState>(); }

void OnMain(std::function<void()> action) { Loom::QueueOnMainThread(std::move(action)); }

// Any thread: a new load of the one ad unit.
void Load(AdState& s) {
  // Reset before the request: done afterwards, it could overwrite the code of a load that had
  // already failed.
  s._lastErrorCode = RewardedVideo::kNoFill;
  s.platform->LoadRewardedAd(s.adUnitId);
}
}  // namespace

RewardedVideo::OnRewardedVideoAdPlayClosedEvent& RewardedVideo::OnRewardedVideoAdPlayClosed() {
  HOTFIX_STATIC(OnRewardedVideoAdPlayClosed);
  return Ads().onPlayClosed;
}
engine::Event<>& RewardedVideo::OnRewardedVideoAdLoaded() {
  HOTFIX_STATIC(OnRewardedVideoAdLoaded);
  return Ads().onLoaded;
}
engine::Event<>& RewardedVideo::OnRewardedVideoAdPlay() {
  HOTFIX_STATIC(OnRewardedVideoAdPlay);
  return Ads().onPlay;
}
engine::Event<>& RewardedVideo::OnRewardedVideoAdPlayFailed() {
  HOTFIX_STATIC(OnRewardedVideoAdPlayFailed);
  return Ads().onPlayFailed;
}
engine::Event<>& RewardedVideo::OnRewardedVideoAdClicked() {
  HOTFIX_STATIC(OnRewardedVideoAdClicked);
  return Ads().onClicked;
}

services::AdMediation& RewardedVideo::Platform() {
  HOTFIX_STATIC(Platform);
  return *Ads().platform;
}
float RewardedVideo::CurrentLTV() {
  HOTFIX_STATIC(CurrentLTV);
  return Ads()._curLTV;
}
int RewardedVideo::RetryAttempt() {
  HOTFIX_STATIC(RetryAttempt);
  return Ads()._retryAttempt;
}
bool RewardedVideo::IsRetryPending() {
  HOTFIX_STATIC(IsRetryPending);
  AdState& s = Ads();
  return s.loadTimer && s.loadTimer->Enabled();
}

void RewardedVideo::InitializeSdk() {
  HOTFIX_STATIC(InitializeSdk);
  // Made here, on the main thread, before the platform can call back.
  Loom::Initialize();
  AdState& s = Ads();
  s._curLTV = engine::Engine::Current().GetPrefs().GetFloat(LTVKey, 0);
  // Both values are registered with the journal before they are handed to the platform below.
  services::ServiceJournal::Conceal(s.sdkKey);
  services::ServiceJournal::Conceal(s.adUnitId);
  if (s.sdkKey.empty() || s.adUnitId.empty()) {
    Logger::LogError("RewardedVideo: services.ads.sdk_key and services.ads.ad_unit_id must be set");
  }
  // Set before InitializeSdk so that the notification cannot be missed. It only queues the next
  // stage, which therefore runs on the main thread.
  s.platform->SetSdkInitializedCallback([] { OnMain(InitializeRewardedAds); });
  s.platform->SetSdkKey(s.sdkKey);
  s.platform->SetUserId(engine::SystemInfo::DeviceUniqueIdentifier());
  s.platform->InitializeSdk();
  Logger::Log("RewardedVideo: initialising (ad unit {0})", Redact(s.adUnitId));
}

void RewardedVideo::InitializeRewardedAds() {
  HOTFIX_STATIC(InitializeRewardedAds);
  AdState& s = Ads();
  // For the parts of the callbacks that run on the platform's threads; the queued parts look the
  // state up again with Ads() on the main thread.
  AdState* state = &s;
  services::RewardedAdCallbacks cb;
  cb.onLoaded = [](const std::string&, const services::AdInfo&) {
    OnMain([] {
      // A successful load ends the series of failures, so the next failure waits 2 seconds again.
      Ads()._retryAttempt = 0;
      Ads().onLoaded.Raise();
    });
  };
  cb.onLoadFailed = [state](const std::string&, const services::AdError& error) {
    OnMain([code = error.code] {
      AdState& main = Ads();
      ++main._retryAttempt;
      // The count is raised first, so failure 1 waits 2 s, failure 2 waits 4 s and failure 6 waits
      // 64 s. From failure 7 on the exponent stays at 6 and the wait at 64 s, though the count
      // goes on growing.
      float seconds = float(std::pow(2.0, std::min(6, main._retryAttempt)));
      Logger::Log("RewardedVideo: load failed (code {0}); retry {1} in {2} s", code, main._retryAttempt, seconds);
      StartLoadTimer(seconds);
    });
    // Stored directly instead of being queued; it stays readable during the wait for the retry,
    // until Load puts kNoFill back.
    state->_lastErrorCode = error.code;
  };
  cb.onDisplayed = [](const std::string&, const services::AdInfo&) { OnMain([] { Ads().onPlay.Raise(); }); };
  cb.onDisplayFailed = [state](const std::string&, const services::AdError&, const services::AdInfo&) {
    OnMain([] { Ads().onPlayFailed.Raise(); });
    // No back-off here: the replacement is requested at once from the callback's thread, and only
    // if that load fails does the retry timer come in.
    Load(*state);
  };
  cb.onClicked = [](const std::string&, const services::AdInfo&) { OnMain([] { Ads().onClicked.Raise(); }); };
  // Hiding the ad raises no event; it only fetches the next one. The play-closed event comes from
  // the reward callback below.
  cb.onHidden = [state](const std::string&, const services::AdInfo&) { Load(*state); };
  cb.onReceivedReward = [](const std::string&, const services::AdReward&, const services::AdInfo&) {
    OnMain([] {
      Ads().onPlayClosed.Raise(true);
      EventAnalyticsSDK::UserAdd("ad_num", 1);
    });
  };
  cb.onRevenuePaid = [](const std::string&, const services::AdInfo& info) {
    // Written as a negated comparison so that NaN is dropped along with zero and negative revenue;
    // it would otherwise spoil the accumulated total for good.
    if (!(info.revenue > 0)) return;
    // The info is copied into the closure because the queued action can run after the callback's
    // reference has ended.
    OnMain([info] { OnRevenuePaid(info); });
  };
  // The callbacks must be in place before the first load, or its result would go unheard.
  s.platform->SetRewardedAdCallbacks(std::move(cb));
  LoadRewardedAd();
}

void RewardedVideo::LoadRewardedAd() {
  HOTFIX_STATIC(LoadRewardedAd);
  Load(Ads());
}

bool RewardedVideo::IsRewardedAdReady() {
  HOTFIX_STATIC(IsRewardedAdReady);
  AdState& s = Ads();
  if (s.platform->IsRewardedAdReady(s.adUnitId)) return true;
  // Asking has a side effect: with no ad ready a load is started. While a retry is waiting none
  // is, so frequent polling does not defeat the back-off.
  if (!s.loadTimer || !s.loadTimer->Enabled()) LoadRewardedAd();
  return false;
}

void RewardedVideo::ShowRewardedAd(const std::string& scenario) {
  HOTFIX_STATIC(ShowRewardedAd, scenario);
  AdState& s = Ads();
  // Remembered even when no ad is ready; in that case nothing is shown and no event is raised from
  // here.
  s._scenario = scenario;
  if (s.platform->IsRewardedAdReady(s.adUnitId)) s.platform->ShowRewardedAd(s.adUnitId, "", "");
}

int RewardedVideo::GetLastErrorCode() {
  HOTFIX_STATIC(GetLastErrorCode);
  return Ads()._lastErrorCode;
}

void RewardedVideo::StartLoadTimer(float seconds) {
  HOTFIX_STATIC(StartLoadTimer, seconds);
  AdState& s = Ads();
  // The timer's callback only queues OnElapsed, so the retry itself runs on the main thread.
  if (!s.loadTimer) s.loadTimer = std::make_unique<OneShotTimer>([] { OnMain(OnElapsed); });
  // Seconds become milliseconds, then the scale applies: 4 s is 4000 at scale 1 and 40 at scale
  // 0.01.
  s.loadTimer->Start(seconds * 1000.0 * s.retryTimeScale);
}

void RewardedVideo::OnElapsed() {
  HOTFIX_STATIC(OnElapsed);
  AdState& s = Ads();
  if (s.loadTimer) s.loadTimer->Stop();
  LoadRewardedAd();
}

void RewardedVideo::OnRevenuePaid(const services::AdInfo& info) {
  HOTFIX_STATIC(OnRevenuePaid, info);
  AdState& s = Ads();
  engine::Prefs& prefs = engine::Engine::Current().GetPrefs();
  const double revenue = info.revenue;

  // The total is updated first because the milestone check below compares against it, this
  // impression included.
  s._curLTV = float(s._curLTV + revenue);
  // Sent for every paid impression, not once; the amount is text with five decimals, so 0.0123456
  // goes out as "0.01235".
  ReporterTool::SendAttributionEvent(EventADSuccessRevenue, TextMap{{AttributionSDK::RevenueKey, fmt::format("{:.5f}", revenue)}},
                                     false);
  prefs.SetFloat(LTVKey, s._curLTV);

  // One impression can pass several milestones: a total going from 0.07 to 0.13 reports both the
  // 0.08 and the 0.12 event. The flag in the preferences keeps each from being reported again.
  for (const auto& [milestone, threshold] : TLVStageDic) {
    if (threshold <= s._curLTV && prefs.GetInt(milestone) <= 0) {
      ReporterTool::ReportEvent(milestone, TextMap{});
      prefs.SetInt(milestone, 1);
    }
  }

  const Json impression{{"ad_platform", s.platform->PlatformName()},
                        {"ad_position", s._scenario},
                        {"ad_source", info.networkName},
                        {"ad_unit_name", info.adUnitIdentifier},
                        {"ad_format", info.adFormat},
                        {"value", revenue},
                        {"currency", "USD"}};
  CloudAnalyticsSDK::LogTypedEvent("ad_impression", impression);
  CloudAnalyticsSDK::LogTypedEvent("Ad_Impression_Revenue", impression);

  // Small amounts are gathered until they reach 0.01. With 0.004 carried over, an impression of
  // 0.007 sends about 0.011 and the carry returns to 0; an impression of 0.003 sends nothing and
  // leaves about 0.007 for the next.
  double cache = double(prefs.GetFloat(TaichiTroasCache, 0)) + revenue;
  if (cache >= 0.01) {
    CloudAnalyticsSDK::LogTypedEvent("Total_Ads_Revenue_001", Json{{"value", cache}, {"currency", "USD"}});
    cache = 0;
  }
  prefs.SetFloat(TaichiTroasCache, float(cache));

  EventAnalyticsSDK::Track("ad_impression", impression);
  EventAnalyticsSDK::UserAdd("ad_revenue_num", revenue);
  // The milestones are once per installation: a crash must not lose what was reported.
  prefs.Save();
}

void RewardedVideo::Bind(engine::reflect::ClassBuilder<RewardedVideo>& c) {
  c.Doc("Rewarded video ads: one ad kept loaded, failed loads retried after 2, 4, ... 64 s, the platform's callbacks "
        "raised as events on the main thread, ad revenue reported to attribution and analytics.");
  c.StaticProperty("OnRewardedVideoAdPlayClosed", &OnRewardedVideoAdPlayClosed)
      .Doc("OnRewardedVideoAdPlayClosedEvent: raised with true when the viewer earned the reward");
  c.StaticProperty("OnRewardedVideoAdLoaded", &OnRewardedVideoAdLoaded);
  c.StaticProperty("OnRewardedVideoAdPlay", &OnRewardedVideoAdPlay);
  c.StaticProperty("OnRewardedVideoAdPlayFailed", &OnRewardedVideoAdPlayFailed);
  c.StaticProperty("OnRewardedVideoAdClicked", &OnRewardedVideoAdClicked);
  c.Constant("LTVKey", LTVKey);
  c.Constant("TaichiTroasCache", TaichiTroasCache);
  c.Constant("EventADSuccessRevenue", EventADSuccessRevenue);
  c.StaticProperty("TLVStageDic", [] {
     // An ordered map keeps the milestones in the sequence in which OnRevenuePaid checks them.
     engine::OrderedMap<std::string, float> stages;
     for (const auto& [name, threshold] : TLVStageDic) stages.Set(name, threshold);
     return stages;
   }).Doc("the revenue milestones in order: event name to accumulated revenue (US dollars)");
  c.Static("InitializeSdk", &InitializeSdk);
  c.Static("InitializeRewardedAds", &InitializeRewardedAds);
  c.Static("IsRewardedAdReady", &IsRewardedAdReady).Doc("true when an ad is ready; otherwise starts a load unless a retry waits");
  c.Static("ShowRewardedAd", &ShowRewardedAd).Params({"scenario"});
  c.Static("GetLastErrorCode", &GetLastErrorCode).Doc("the last load failure's code; 204 (no fill) while a load runs");
  c.StaticProperty("CurrentLTV", &CurrentLTV).Doc("the accumulated ad revenue");
  c.StaticProperty("RetryAttempt", &RetryAttempt).Doc("consecutive load failures");
  c.StaticProperty("IsRetryPending", &IsRetryPending);
}

}  // namespace services
