#pragma once
// The development reload of a running game (`ironvale run --dev`, the setting
// "dev_reload.enabled"): once the game has started, this asks the resource server for
// its "res_version.bytes" every "dev_reload.poll_seconds" of unscaled time and, when the
// server's version is newer than the running one, runs the resource updater once more
// (AssetBundleUpdater::StartDevReload) on an object of its own: the changed bundles are
// downloaded, the Lua host restarts on them and "GameMain.Start()" runs again, in the
// same process. A resource server that does not answer is reported once; every check
// then has the updater read the download server's URL list again, so that a server
// started after the game (or on another port) is found. A failed reload is tried again
// at the next check; a version that this application may not take is not asked for again.
//
// A development tool, not part of the scripts' surface: it has no script binding. The
// scripts learn that they run under it from Config.DevReload.

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/scene/MonoSingleton.h"

namespace engine {
class Settings;
}

namespace launch {

class AssetBundleUpdater;

class DevReload final : public engine::MonoSingleton<DevReload> {
 public:
  // "dev_reload.poll_seconds", 2 when absent; throws engine::SettingsError naming the key
  // when it is not a positive number.
  static double PollSeconds(const engine::Settings& settings);

  // Told by the reload's updater when it is done; `declinedVersion` is the server's
  // version when this application may not take it.
  void ReloadEnded(const std::string& declinedVersion);

 protected:
  void Init() override;
  void Update() override;

 private:
  engine::Sequence Check();
  double Now() const;

  double pollSeconds_ = 0;
  double nextCheck_ = 0;
  bool checking_ = false;
  bool reloading_ = false;
  bool serverAway_ = false;      // the last check got no answer (reported once)
  std::string declinedVersion_;  // a server version not to ask for again
  engine::Ref<AssetBundleUpdater> updater_;
};

}  // namespace launch
