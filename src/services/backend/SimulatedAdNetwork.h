#pragma once
// A simulated ad mediation network for desktop runs. Loads answer after a delay on the
// network's own thread: with fill an ad becomes ready, without it the load fails with
// the set error code. Showing a ready ad displays it after a delay, then reports the
// click (when set), the impression's revenue, the reward (when the viewer earns it) and
// the ad's closing, in that order; a display failure can be forced. Every call and
// callback is journalled. The parameters start from "services.ads.*" and can be changed
// at any time from any thread.

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "services/backend/AdMediation.h"
#include "services/backend/ServiceJournal.h"
#include "services/backend/WorkerThread.h"

namespace services {

class SimulatedAdNetwork : public AdMediation {
 public:
  struct Params {
    bool fill = true;
    int errorCode = 204;          // the load failure's code without fill
    int displayErrorCode = -23;   // the code of a display failure
    double initDelayMs = 100;
    double loadDelayMs = 500;
    double showDelayMs = 1000;
    double revenue = 0.002;       // per impression, US dollars
    bool reward = true;           // the viewer watches to the end
    bool displayFails = false;
    bool click = false;
    std::string networkName = "SimulatedNetwork";
    std::string adFormat = "REWARDED";
  };

  SimulatedAdNetwork(Params params, std::filesystem::path journalFile);
  ~SimulatedAdNetwork() override;
  static Params FromSettings(const engine::Settings& settings);

  Params GetParams() const;
  void SetParams(const Params& params);
  // Loads the platform was asked for (ignored ones, while one was loading or an ad was
  // ready, not counted).
  int LoadCount() const { return loads_.load(); }
  // Every load asked for, ignored ones included.
  int LoadRequestCount() const { return requests_.load(); }
  int ShowCount() const { return shows_.load(); }

  std::string PlatformName() const override { return "SimulatedMediation"; }
  void SetSdkInitializedCallback(std::function<void()> callback) override;
  void SetRewardedAdCallbacks(RewardedAdCallbacks callbacks) override;
  void SetSdkKey(const std::string& key) override;
  void SetUserId(const std::string& userId) override;
  void InitializeSdk() override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) override;
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string& customData) override;
  void Stop() override { worker_.Stop(); }

 private:
  AdInfo Info(const std::string& adUnitId, const std::string& placement, const Params& p) const;
  RewardedAdCallbacks Callbacks() const;

  mutable std::mutex mutex_;
  Params params_;
  std::function<void()> onInitialized_;
  RewardedAdCallbacks callbacks_;
  bool initialized_ = false;
  std::set<std::string> loading_;
  std::set<std::string> ready_;
  std::atomic<int> loads_{0};
  std::atomic<int> requests_{0};
  std::atomic<int> shows_{0};
  ServiceJournal journal_;
  WorkerThread worker_;  // last: stops first
};

}  // namespace services
