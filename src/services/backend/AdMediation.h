#pragma once
// The ad mediation platform as the rewarded-video service sees it: initialisation, one
// rewarded ad per ad unit (load, ready, show) and the platform's callbacks, which arrive
// on the platform's own thread. The desktop backend is a simulated network (below);
// "services.ads.backend" chooses: "simulated" (default) or "off" (never initialises).

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Settings;
}

namespace services {

struct AdInfo {
  std::string adUnitIdentifier;
  std::string networkName;  // the ad network that served the impression
  std::string adFormat;
  std::string placement;
  double revenue = 0;       // US dollars for this impression
};

struct AdError {
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

// Each is called on the platform's thread; an unset one is skipped.
struct RewardedAdCallbacks {
  std::function<void(const std::string& adUnitId, const AdInfo&)> onLoaded;
  std::function<void(const std::string& adUnitId, const AdError&)> onLoadFailed;
  std::function<void(const std::string& adUnitId, const AdInfo&)> onDisplayed;
  std::function<void(const std::string& adUnitId, const AdError&, const AdInfo&)> onDisplayFailed;
  std::function<void(const std::string& adUnitId, const AdInfo&)> onClicked;
  std::function<void(const std::string& adUnitId, const AdInfo&)> onHidden;
  std::function<void(const std::string& adUnitId, const AdReward&, const AdInfo&)> onReceivedReward;
  std::function<void(const std::string& adUnitId, const AdInfo&)> onRevenuePaid;
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  // The backend named by the settings.
  static std::unique_ptr<AdMediation> Create(const engine::Settings& settings);

  // The name reported as the mediation platform of an impression.
  virtual std::string PlatformName() const = 0;
  virtual void SetSdkInitializedCallback(std::function<void()> callback) = 0;
  virtual void SetRewardedAdCallbacks(RewardedAdCallbacks callbacks) = 0;
  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void InitializeSdk() = 0;
  // Any thread.
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string& customData) = 0;
  // Stops the platform's thread: no callback runs once this returns.
  virtual void Stop() = 0;
};

}  // namespace services
