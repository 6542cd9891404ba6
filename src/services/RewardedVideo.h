#pragma once
// Rewarded video ads through the ad mediation platform: one ad kept loaded for the ad
// unit "services.ads.ad_unit_id", failed loads retried after 2, 4, 8, ... 64 seconds on a
// one-shot timer, the platform's callbacks republished as events, and the revenue of
// every impression reported to attribution and analytics, with one-time milestones of
// the accumulated revenue. The platform calls back on its own thread; everything that
// touches the game runs on the main thread through Loom. The SDK key is the setting
// "services.ads.sdk_key". "services.ads.retry_time_scale" (default 1) scales the real
// waits of the retry timer on the desktop.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/reflect/Script.h"

namespace services {
class AdMediation;
struct AdInfo;

class RewardedVideo {
  SCRIPT_CLASS(RewardedVideo)

 public:
  using OnRewardedVideoAdPlayClosedEvent = engine::Event<bool>;

  // Raised on the main thread; per engine.
  static OnRewardedVideoAdPlayClosedEvent& OnRewardedVideoAdPlayClosed();  // true: reward earned
  static engine::Event<>& OnRewardedVideoAdLoaded();
  static engine::Event<>& OnRewardedVideoAdPlay();
  static engine::Event<>& OnRewardedVideoAdPlayFailed();
  static engine::Event<>& OnRewardedVideoAdClicked();

  static constexpr const char* LTVKey = "LTVKey";
  static constexpr const char* TaichiTroasCache = "TaichiTroasCache";
  static constexpr const char* EventADSuccessRevenue = "ad_successRevenue";
  // Milestones of the accumulated revenue, in order: event name, threshold (US dollars).
  static inline const std::vector<std::pair<std::string, float>> TLVStageDic = {
      {"ltv_first_0.08", 0.08f}, {"ltv_second_0.12", 0.12f}, {"ltv_third_0.16", 0.16f},
      {"ltv_0.3", 0.3f},         {"ltv_0.4", 0.4f},          {"ltv_0.5", 0.5f}};
  // The platform's code for "no ad available".
  static constexpr int kNoFill = 204;

  static void InitializeSdk();
  static void InitializeRewardedAds();
  static bool IsRewardedAdReady();
  static void ShowRewardedAd(const std::string& scenario);
  static int GetLastErrorCode();

  // The accumulated revenue and the retry state, for the scripts' diagnostics and tests.
  static float CurrentLTV();
  static int RetryAttempt();
  static bool IsRetryPending();
  // The mediation platform of the running engine.
  static services::AdMediation& Platform();

 private:
  static void LoadRewardedAd();
  static void StartLoadTimer(float seconds);
  static void OnElapsed();
  static void OnRevenuePaid(const services::AdInfo& info);
};

}  // namespace services
