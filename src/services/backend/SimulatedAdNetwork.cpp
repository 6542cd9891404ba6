/*
 * Plays a rewarded-ad network from initialisation to the closing of an ad. InitializeSdk,
 * LoadRewardedAd and ShowRewardedAd post delayed tasks to worker_, which report through the
 * registered callbacks on the worker's thread. A unit id enters loading_ when a load is accepted,
 * moves to ready_ on fill and leaves it when shown, under mutex_. Callbacks are copied under that
 * mutex but called without it, so they may call back into this object. A load asked for before
 * initialisation has completed is dropped without a callback.
 */
#include "services/backend/SimulatedAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/storage/Settings.h"
#include "services/Redact.h"

namespace services {

namespace {
// The "off" backend: nothing initialises, so no ad ever loads.
class NoAdNetwork : public AdMediation {
 public:
  std::string PlatformName() const override { return "none"; }
  void SetSdkInitializedCallback(std::function<void()>) override {}
  void SetRewardedAdCallbacks(RewardedAdCallbacks) override {}
  void SetSdkKey(const std::string&) override {}
  void SetUserId(const std::string&) override {}
  void InitializeSdk() override {}
  void LoadRewardedAd(const std::string&) override {}
  bool IsRewardedAdReady(const std::string&) override { return false; }
  void ShowRewardedAd(const std::string&, const std::string&, const std::string&) override {}
  void Stop() override {}
};

// Skips a callback that was not set; calling an empty std::function would throw.
template <class F, class... A>
void Call(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}
}  // namespace

std::unique_ptr<AdMediation> AdMediation::Create(const engine::Settings& settings) {
  std::string backend = settings.GetString("services.ads.backend", "simulated");
  if (backend == "off") return std::make_unique<NoAdNetwork>();
  if (backend != "simulated") engine::Log::Warningf("services.ads.backend \"{}\" is unknown; using the simulated network", backend);
  return std::make_unique<SimulatedAdNetwork>(SimulatedAdNetwork::FromSettings(settings), ServiceJournal::FileFor(settings, "ads"));
}

// Each fallback is the member's own default, so the defaults are kept in Params alone. adFormat
// has no setting and changes only through SetParams.
SimulatedAdNetwork::Params SimulatedAdNetwork::FromSettings(const engine::Settings& s) {
  Params p;
  p.fill = s.GetBool("services.ads.fill", p.fill);
  p.errorCode = int(s.GetInt("services.ads.error_code", p.errorCode));
  p.displayErrorCode = int(s.GetInt("services.ads.display_error_code", p.displayErrorCode));
  p.initDelayMs = s.GetNumber("services.ads.init_delay_ms", p.initDelayMs);
  p.loadDelayMs = s.GetNumber("services.ads.load_delay_ms", p.loadDelayMs);
  p.showDelayMs = s.GetNumber("services.ads.show_delay_ms", p.showDelayMs);
  p.revenue = s.GetNumber("services.ads.revenue", p.revenue);
  p.reward = s.GetBool("services.ads.reward", p.reward);
  p.displayFails = s.GetBool("services.ads.display_fails", p.displayFails);
  p.click = s.GetBool("services.ads.click", p.click);
  p.networkName = s.GetString("services.ads.network_name", p.networkName);
  return p;
}

SimulatedAdNetwork::SimulatedAdNetwork(Params params, std::filesystem::path journalFile)
    : params_(std::move(params)), journal_("ads", std::move(journalFile)) {}

// Posted tasks capture this, so the worker is stopped before the members they use are destroyed.
SimulatedAdNetwork::~SimulatedAdNetwork() { Stop(); }

SimulatedAdNetwork::Params SimulatedAdNetwork::GetParams() const {
  std::lock_guard lock(mutex_);
  return params_;
}

void SimulatedAdNetwork::SetParams(const Params& params) {
  std::lock_guard lock(mutex_);
  params_ = params;
}

void SimulatedAdNetwork::SetSdkInitializedCallback(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  onInitialized_ = std::move(callback);
}

void SimulatedAdNetwork::SetRewardedAdCallbacks(RewardedAdCallbacks callbacks) {
  std::lock_guard lock(mutex_);
  callbacks_ = std::move(callbacks);
}

RewardedAdCallbacks SimulatedAdNetwork::Callbacks() const {
  std::lock_guard lock(mutex_);
  return callbacks_;
}

// The key is shortened before it reaches the journal, so hiding it does not depend on an earlier
// Conceal.
void SimulatedAdNetwork::SetSdkKey(const std::string& key) { journal_.Write("SetSdkKey", {}, nullptr, {{"sdk_key", Redact(key)}}); }

void SimulatedAdNetwork::SetUserId(const std::string& userId) { journal_.Write("SetUserId", {}, nullptr, {{"user_id", userId}}); }

void SimulatedAdNetwork::InitializeSdk() {
  journal_.Write("InitializeSdk");
  worker_.Post(
      [this] {
        std::function<void()> callback;
        {
          std::lock_guard lock(mutex_);
          // Set before the callback runs, so that the callback can already ask for the first load.
          initialized_ = true;
          callback = onInitialized_;
        }
        journal_.Write("callback", "SdkInitialized");
        Call(callback);
      },
      GetParams().initDelayMs);
}

AdInfo SimulatedAdNetwork::Info(const std::string& adUnitId, const std::string& placement, const Params& p) const {
  return {adUnitId, p.networkName, p.adFormat, placement, p.revenue};
}

void SimulatedAdNetwork::LoadRewardedAd(const std::string& adUnitId) {
  Params p;
  // Counted ahead of the check below, while loads_ is counted after it: three quick loads of one
  // unit on an initialised network give 3 requests and 1 load.
  ++requests_;
  {
    std::lock_guard lock(mutex_);
    // Like a real network, a unit that is loading or holds an ad takes no second load.
    if (!initialized_ || loading_.count(adUnitId) || ready_.count(adUnitId)) return;
    loading_.insert(adUnitId);
    p = params_;
  }
  ++loads_;
  journal_.Write("LoadRewardedAd", {}, nullptr, {{"ad_unit_id", Redact(adUnitId)}});
  worker_.Post(
      [this, adUnitId] {
        // The outcome is read when the answer is due, not when the load was asked for: switching
        // fill off during the delay makes a pending load fail. Only the delay itself comes from
        // the earlier copy.
        Params now = GetParams();
        {
          std::lock_guard lock(mutex_);
          // Both sets change under one lock, so with fill there is no moment at which a second
          // load of the unit would be accepted. Leaving loading_ before the callbacks lets a
          // failure handler retry at once.
          loading_.erase(adUnitId);
          if (now.fill) ready_.insert(adUnitId);
        }
        RewardedAdCallbacks cb = Callbacks();
        if (now.fill) {
          journal_.Write("callback", "AdLoaded", nullptr, {{"network", now.networkName}});
          Call(cb.onLoaded, adUnitId, Info(adUnitId, {}, now));
        } else {
          journal_.Write("callback", "AdLoadFailed", nullptr, {{"error_code", now.errorCode}});
          Call(cb.onLoadFailed, adUnitId, AdError{now.errorCode, "No Fill"});
        }
      },
      p.loadDelayMs);
}

bool SimulatedAdNetwork::IsRewardedAdReady(const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  return ready_.count(adUnitId) > 0;
}

void SimulatedAdNetwork::ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string& customData) {
  Params p;
  bool wasReady;
  {
    std::lock_guard lock(mutex_);
    // The ad is used up by the call, not by its display. Of two quick shows of one ready unit, the
    // second finds nothing and ends in a display failure, and a forced failure uses up the ad as
    // well. A new load is accepted from here on, even while the display is still pending.
    wasReady = ready_.erase(adUnitId) > 0;
    p = params_;
  }
  journal_.Write("ShowRewardedAd", {}, nullptr, {{"placement", placement}, {"custom_data", customData}, {"ready", wasReady}});
  // Counts shows that had an ad, including those whose display then fails.
  if (wasReady) ++shows_;
  worker_.Post(
      [this, adUnitId, placement, p, wasReady] {
        RewardedAdCallbacks cb = Callbacks();
        AdInfo info = Info(adUnitId, placement, p);
        // A show without a ready ad is also answered after the delay and with the same code; only
        // the message tells the two cases apart.
        if (!wasReady || p.displayFails) {
          journal_.Write("callback", "AdDisplayFailed", nullptr, {{"error_code", p.displayErrorCode}});
          Call(cb.onDisplayFailed, adUnitId, AdError{p.displayErrorCode, wasReady ? "Display failed" : "Ad not ready"}, info);
          return;
        }
        journal_.Write("callback", "AdDisplayed");
        Call(cb.onDisplayed, adUnitId, info);
        if (p.click) {
          journal_.Write("callback", "AdClicked");
          Call(cb.onClicked, adUnitId, info);
        }
        // The remaining reports follow back to back in this one task. With the default parameters
        // a show gives displayed, revenue paid 0.002, reward, hidden.
        journal_.Write("callback", "AdRevenuePaid", nullptr, {{"revenue", p.revenue}, {"network", p.networkName}});
        Call(cb.onRevenuePaid, adUnitId, info);
        if (p.reward) {
          journal_.Write("callback", "AdReceivedReward");
          Call(cb.onReceivedReward, adUnitId, AdReward{"reward", 1}, info);
        }
        // Closing is reported last, so a handler that sees the ad hidden without an earlier reward
        // knows that none was earned.
        journal_.Write("callback", "AdHidden");
        Call(cb.onHidden, adUnitId, info);
      },
      p.showDelayMs);
}

}  // namespace services
