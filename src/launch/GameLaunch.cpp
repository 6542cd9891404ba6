/*
 * Runs the launch as one coroutine in which each step waits for the one before. It settles the
 * version data on disk, creates the channel, initialises the asset bundles and starts the Lua
 * host, then builds the launch view and the notice dialog and starts the updater. The steps share
 * members: the launch view step sets `updater`, which the end of the sequence uses. A missing
 * prefab is logged and the sequence goes on without that view.
 */
#include "launch/GameLaunch.h"

#include "core/GameUtility.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "launch/AssetBundleUpdater.h"
#include "launch/BuildUtils.h"
#include "launch/ChannelManager.h"
#include "launch/Config.h"
#include "launch/ServerText.h"
#include "launch/UINoticeTip.h"
#include "luahost/LuaManager.h"
#include "render/Adapt.h"
#include "resources/AssetBundleManager.h"
#include "resources/AssetBundleUtility.h"
#include "services/EventAnalyticsSDK.h"
#include "services/Logger.h"
#include "services/LoggerHelper.h"
#include "services/ReporterTool.h"
#include "services/SDK.h"

using AssetBundles::AssetBundleManager;
using AssetBundles::AssetBundleUtility;
using core::GameUtility;
using luahost::LuaManager;
using render::Adapt;
using services::EventAnalyticsSDK;
using services::Logger;
using services::LoggerHelper;
using services::ReporterTool;
using services::SDK;

namespace launch {

namespace {

// Reads a file of the package's read-only data and waits for it; its text, or "".
engine::Sequence ReadPackageFile(std::string_view name, std::string& out) {
  // Cleared first, so that a request that can't be made or has no text leaves "" rather than an
  // old value. `out` refers to the waiting caller's variable, which must live until this sequence
  // ends.
  out.clear();
  AssetBundles::ResourceWebRequester* r = AssetBundleManager::Instance()->RequestAssetFileAsync(std::string(name), true);
  if (!r) co_return;
  co_await *r;
  if (auto t = r->text()) out = TrimmedText(*t);
  r->Dispose();
}

// Loads a template of the asset bundles and waits for it; null when missing.
engine::Sequence LoadPrefab(std::string_view path, std::shared_ptr<engine::ObjectTemplate>& out) {
  out.reset();
  AssetBundles::BaseAssetAsyncLoader* loader = AssetBundleManager::Instance()->LoadAssetAsync(std::string(path));
  if (!loader) co_return;
  co_await *loader;
  // An asset of another type casts to null and is treated like a missing one. The shared pointer
  // keeps the template after the loader is disposed of.
  out = std::dynamic_pointer_cast<engine::ObjectTemplate>(loader->asset);
  loader->Dispose();
}

}  // namespace

GameLaunch::GameLaunch() { HOTFIX_CTOR(); }

void GameLaunch::Start() {
  HOTFIX(Start);
  StartCoroutine(LaunchSequence());
}

engine::Sequence GameLaunch::LaunchSequence() {
  Config::DevReload = DevReloadSetting();
  SDK::Initialize();
  ReporterTool::ReportNewbieGuide("101");
  ReporterTool::SendAttributionEvent("af_first_open", std::nullopt, true);
  EventAnalyticsSDK::TimeEventStart("first_gameloads");
  engine::Application::SetTargetFrameRate(60);
  LoggerHelper::Instance()->Startup();

  // Comes before the asset bundle manager is initialised, so outdated or half-updated files are
  // already gone from the persistent folder by then.
  co_await AppVersionStep();
  co_await ChannelStep();
  co_await AssetBundleManager::Instance()->Initialize();

  ReporterTool::ReportNewbieGuide("1011");
  LuaManager& lua = *LuaManager::Instance();
  lua.Startup();
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  // The Lua bundle is marked resident before it is requested, and its load is awaited before
  // OnInit and StartHotfix run.
  manager.SetAssetBundleResident(lua.AssetBundleName(), true);
  AssetBundles::BaseAssetBundleAsyncLoader* loader = manager.LoadAssetBundleAsync(lua.AssetBundleName());
  co_await *loader;
  loader->Dispose();
  lua.OnInit();
  lua.StartHotfix(false);

  SetLaunchLayerScaler();
  co_await engine::NextFrame{};
  co_await LaunchViewStep();
  co_await engine::NextFrame{};
  co_await NoticeTipStep();
  // There is no updater when the launch prefab or its view could not be made; the update check is
  // then skipped. The notice dialog was handled first, so its view, if it loaded, is set before
  // the check starts.
  if (AssetBundleUpdater* u = updater.Get()) u->StartCheckUpdate();
  ended_ = true;
}

// Tells a launch that got to its end with no updater from one still in progress, for which it is
// false.
bool GameLaunch::EndedWithoutUpdater() const { return ended_ && !updater; }

// Compares the version stored by the last launch with the package's and wipes the persistent
// folder when the package is newer or an update was left incomplete. Stored "1.2.0" with package
// "1.3.0" wipes it; equal versions or an older package keep it, unless an incomplete update is
// recorded.
engine::Sequence GameLaunch::AppVersionStep() {
  std::string packageVersion;
  co_await ReadPackageFile(BuildUtils::AppVersionFileName, packageVersion);
  const std::string persistentPath = AssetBundleUtility::GetPersistentDataPath(BuildUtils::AppVersionFileName);
  const std::string persistentVersion = TrimmedText(GameUtility::SafeReadAllText(persistentPath).value_or(""));
  const std::string folder = AssetBundleUtility::GetPersistentDataPath();
  // An empty stored version, as on a first launch, gives nothing to compare, so this check deletes
  // nothing.
  if (!persistentVersion.empty() && BuildUtils::CheckIsNewVersion(persistentVersion, packageVersion)) {
    GameUtility::SafeDeleteDir(folder);
  }
  // An update that failed or did not finish: the key in the stored preferences, or the
  // mark in the persistent folder, for when the preferences file was lost or damaged.
  engine::Prefs& prefs = engine::Engine::Current().GetPrefs();
  const bool failKey = prefs.GetInt(AssetBundleUpdater::UPDATE_FAIL_KEY, 0) > 0;
  // Looked for after the possible deletion above: a mark that went with the folder no longer
  // counts, while the key in the preferences still does.
  const bool marked = AssetBundleUtility::CheckPersistentFileExists(BuildUtils::UpdateIncompleteFileName);
  if (failKey || marked) {
    if (!failKey) {
      Logger::Log("The last resource update did not finish (the persistent folder holds its mark, the stored preferences do "
                  "not): the persistent data is discarded");
    }
    // The key is reset so that the next launch doesn't wipe the folder again for the same failure;
    // the mark lies inside the folder and goes with it.
    prefs.SetInt(AssetBundleUpdater::UPDATE_FAIL_KEY, 0);
    GameUtility::SafeDeleteDir(folder);
  }
  // Must follow both deletions, since the file lies in the folder they remove. The next launch
  // reads it as the stored version.
  GameUtility::SafeWriteAllText(persistentPath, packageVersion);
  GameChannel::ChannelManager::instance().appVersion = packageVersion;
}

engine::Sequence GameLaunch::ChannelStep() {
  std::string channelName;
  co_await ReadPackageFile(BuildUtils::ChannelNameFileName, channelName);
  // If the package file could not be read, the name is "". Init then logs it as unknown and leaves
  // no channel, and the launch goes on.
  GameChannel::ChannelManager::instance().Init(channelName);
}

bool GameLaunch::DevReloadSetting() {
  HOTFIX(DevReloadSetting);
  try {
    return engine::Engine::Current().GetSettings().GetBool("dev_reload.enabled");
  } catch (const engine::SettingsError& e) {
    // A bad setting is logged and counts as off, so it can't stop the launch.
    Logger::LogError("{0}", e.what());
    return false;
  }
}

void GameLaunch::SetLaunchLayerScaler() {
  HOTFIX(SetLaunchLayerScaler);
  engine::GameObject* layer = engine::GameObject::Find(kLaunchLayerPath);
  engine::CanvasScaler* scaler = layer ? layer->GetComponent<engine::CanvasScaler>() : nullptr;
  // Without the layer or its scaler nothing is changed, and no error is logged.
  if (scaler) scaler->SetMatchWidthOrHeight(Adapt::WidthBlackAdapt() ? 1.0f : 0.0f);
}

engine::GameObject* GameLaunch::InstantiateOnLaunchLayer(const engine::ObjectTemplate& prefab) {
  HOTFIX(InstantiateOnLaunchLayer, prefab);
  engine::GameObject* layer = engine::GameObject::Find(kLaunchLayerPath);
  // If the launch layer isn't found, the object is still created, but without a parent. A null
  // result is passed on, and both callers check for it.
  engine::GameObject* go = engine::Instantiate(prefab, layer ? &layer->GetTransform() : nullptr);
  if (!go) return nullptr;
  // Only objects with a RectTransform have offsets to reset; scale and position are reset for
  // every instance.
  if (auto* rect = go->GetComponent<engine::RectTransform>()) {
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
  }
  go->GetTransform().SetLocalScale({1, 1, 1});
  go->GetTransform().SetLocalPosition({0, 0, 0});
  return go;
}

engine::Sequence GameLaunch::LaunchViewStep() {
  co_await LoadPrefab(launchPrefabPath, launchPrefab);
  if (!launchPrefab) {
    Logger::LogError("LoadAssetAsync launchPrefab err : {0}", launchPrefabPath);
    co_return;
  }
  // The one place in the sequence where `updater` is set. It is added here but told to start only
  // at the end of LaunchSequence.
  if (engine::GameObject* view = InstantiateOnLaunchLayer(*launchPrefab)) updater = &view->AddComponent<AssetBundleUpdater>();
}

engine::Sequence GameLaunch::NoticeTipStep() {
  co_await LoadPrefab(noticeTipPrefabPath, noticeTipPrefab);
  if (!noticeTipPrefab) {
    Logger::LogError("LoadAssetAsync noticeTipPrefab err : {0}", noticeTipPrefabPath);
    co_return;
  }
  if (engine::GameObject* view = InstantiateOnLaunchLayer(*noticeTipPrefab)) UINoticeTip::Instance()->SetViewObject(view);
}

void GameLaunch::Bind(engine::reflect::ClassBuilder<GameLaunch>& c) {
  // Scripts get the two prefab paths only; the launch steps themselves are not bound.
  c.Base<engine::Component>().Doc(
      "The launch sequence of the first scene: services, version reconciliation, channel, resources, the Lua host's "
      "hotfix entry, the launch view and the notice dialog, then the resource updater.");
  c.Constant("launchPrefabPath", launchPrefabPath);
  c.Constant("noticeTipPrefabPath", noticeTipPrefabPath);
}

}  // namespace launch
