/*
 * Polls the resource server from the frame update and starts a resource updater when a reload is
 * due. Update starts Check once the interval has passed; Check either stops there or creates the
 * updater, which reports back through ReloadEnded. The flags checking_ and reloading_ keep these
 * stages from overlapping, and each stage that ends sets the time of the next check.
 */
#include "launch/DevReload.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/web/WebLimits.h"
#include "launch/AssetBundleUpdater.h"
#include "launch/BuildUtils.h"
#include "launch/ChannelManager.h"
#include "launch/ServerText.h"
#include "resources/AssetBundleManager.h"
#include "services/Logger.h"

using AssetBundles::AssetBundleManager;
using AssetBundles::ResourceWebRequester;
using services::Logger;

namespace launch {

namespace {

constexpr double kDefaultPollSeconds = 2;

}  // namespace

double DevReload::PollSeconds(const engine::Settings& settings) {
  const double seconds = settings.GetNumber("dev_reload.poll_seconds", kDefaultPollSeconds);
  // Written as a negation so that NaN is refused too; `seconds <= 0` would let it through.
  if (!(seconds > 0)) {
    throw engine::SettingsError(fmt::format("settings file {}: key \"dev_reload.poll_seconds\" must be a positive number of seconds",
                                            settings.File().string()));
  }
  return seconds;
}

double DevReload::Now() const { return engine::Engine::Current().Clock().unscaledNow; }

void DevReload::Init() {
  try {
    pollSeconds_ = PollSeconds(engine::Engine::Current().GetSettings());
  } catch (const engine::SettingsError& e) {
    Logger::LogError("{0}", e.what());
    pollSeconds_ = kDefaultPollSeconds;
  }
  // The first check waits a full interval rather than running at once.
  nextCheck_ = Now() + pollSeconds_;
  Logger::Log("[dev reload] checking {0}{1} every {2} s for newer scripts", AssetBundleManager::Instance()->DownloadUrl(),
              BuildUtils::ResVersionFileName, pollSeconds_);
}

void DevReload::Update() {
  // A reload whose updater went without saying so has ended too.
  if (reloading_ && !updater_) ReloadEnded("");
  if (checking_ || reloading_ || Now() < nextCheck_) return;
  // Set before the coroutine starts: if Check ran to its end at once, setting the flag afterwards
  // would leave it on and stop the polling.
  checking_ = true;
  StartCoroutine(Check());
}

void DevReload::ReloadEnded(const std::string& declinedVersion) {
  // An empty text means nothing was declined and keeps the version remembered earlier.
  if (!declinedVersion.empty()) declinedVersion_ = declinedVersion;
  reloading_ = false;
  nextCheck_ = Now() + pollSeconds_;
}

engine::Sequence DevReload::Check() {
  std::string serverVersion;
  bool answered = false;
  if (ResourceWebRequester* r = AssetBundleManager::Instance()->DownloadAssetFileAsync(std::string(BuildUtils::ResVersionFileName))) {
    // The size limit has to be set before the wait, while the answer is still to come.
    r->maxBytes = engine::WebLimits::Current().textCapBytes;
    co_await *r;
    if (std::optional<std::string> error = r->error()) {
      // serverAway_ makes this a message per outage, not per check.
      if (!serverAway_) Logger::Log("[dev reload] the resource server does not answer ({0}); asking again every {1} s", *error, pollSeconds_);
      serverAway_ = true;
    } else {
      if (serverAway_) Logger::Log("[dev reload] the resource server answers again");
      serverAway_ = false;
      answered = true;
      if (auto t = r->text()) serverVersion = ServerText(*t);
    }
    r->Dispose();
  }
  checking_ = false;
  nextCheck_ = Now() + pollSeconds_;
  const std::string running = GameChannel::ChannelManager::instance().resVersion;
  if (answered) {
    // With 1.0.5 running, 1.0.5 on the server ends the check and 1.0.6 goes on to reload. An empty
    // or unreadable answer is not newer either, so it ends here.
    if (serverVersion == declinedVersion_ || !BuildUtils::CheckIsNewVersion(running, serverVersion)) co_return;
    Logger::Log("[dev reload] resources {0} on the server, {1} running: reloading", serverVersion, running);
  }
  // Without an answer the reload reads the download server's URL list again: a server
  // started after the game, or on another port, is found that way.
  reloading_ = true;
  engine::GameObject& holder = engine::GameObject::Create("DevReloadUpdater");
  holder.GetTransform().SetParent(&GetTransform());
  updater_ = &holder.AddComponent<AssetBundleUpdater>();
  // Its own start step runs first, as at launch.
  co_await engine::NextFrame{};
  // Looked up again through the reference, since the updater may have been destroyed during the
  // frame that was waited for. In that case nobody would call ReloadEnded, so the flag is cleared
  // here.
  if (AssetBundleUpdater* u = updater_.Get()) {
    u->StartDevReload();
  } else {
    reloading_ = false;
  }
}

}  // namespace launch
