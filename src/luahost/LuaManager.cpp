#include "luahost/LuaManager.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/crypto/Xxtea.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/lua/Watchdog.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/storage/Settings.h"
#include "luahost/CoroutineRunner.h"
#include "luahost/Messenger.h"
#include "luahost/ScriptFailure.h"
#include "luahost/ScriptKey.h"
#include "luahost/ScriptSurface.h"
#include "resources/AssetBundleManager.h"
#include "resources/AssetBundleUtility.h"
#include "services/Logger.h"

using services::Logger;

namespace luahost {

namespace {

// A module name inside a chunk's single-quoted string.
std::string Quoted(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '\\' || c == '\'') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

// True while scripts may be running on the machine: a call into it (a script called the
// host) or a coroutine being resumed.
bool Running(engine::lua::Machine& machine) {
  lua_Debug ar;
  return lua_getstack(machine.State(), 0, &ar) != 0 || CoroutineRunner::Resuming();
}

// Closes a machine. A finaliser of its scripts that fails while it closes (Lua reports it
// as the warning "error in __gc (...)") is logged like a failing chunk; other warnings go
// to the engine's log as before.
void CloseMachine(std::unique_ptr<engine::lua::Machine> machine) {
  struct Warnings {
    std::string pending;
    std::vector<std::string> failures;
  } warnings;
  lua_setwarnf(
      machine->State(),
      [](void* ud, const char* message, int tocont) {
        auto* w = static_cast<Warnings*>(ud);
        if (!tocont && w->pending.empty() && message[0] == '@') return;  // control messages
        w->pending += message;
        if (tocont) return;
        if (w->pending.starts_with("error in ")) {
          w->failures.push_back(std::move(w->pending));
        } else {
          engine::Log::Warning(w->pending);
        }
        w->pending.clear();
      },
      &warnings);
  machine.reset();
  for (std::string& failure : warnings.failures) luahost::LogScriptFailure({std::move(failure), std::string()});
}

// Machines disposed while their scripts ran; process-wide, so that a host destroyed from
// its own scripts leaves them to the next host.
std::vector<std::unique_ptr<engine::lua::Machine>>& Retired() {
  static std::vector<std::unique_ptr<engine::lua::Machine>> retired;
  return retired;
}

}  // namespace

LuaManager::LuaManager() { HOTFIX_CTOR(); }

// No hotfix check here, on purpose (see the header).
std::string LuaManager::luaKey() { return ScriptKey(engine::Engine::Current().GetSettings()); }

engine::lua::Machine* LuaManager::GetLuaEnv() const {
  HOTFIX(GetLuaEnv);
  return luaEnv.get();
}

bool LuaManager::HasGameStart() const {
  HOTFIX(HasGameStart);
  return hasGameStart_;
}

const std::string& LuaManager::AssetBundleName() const {
  HOTFIX(AssetBundleName);
  return assetBundleName_;
}

void LuaManager::Init() {
  HOTFIX(Init);
  assetBundleName_ = AssetBundles::AssetBundleUtility::AssetBundlePathToAssetBundleName(
      AssetBundles::AssetBundleUtility::PackagePathToAssetsPath(luaAssetBundleAssetName));
  // The bus forgets the old scene's events before the scripts hear of the new scene.
  Messenger::EnsureHelper();
  sceneLoaded_ = engine::Engine::Current().sceneLoaded.Add([this](engine::Scene&) { OnSceneLoaded(); });
  // A call into the scripts that does not come back within this limit is ended.
  engine::lua::WatchLuaCalls(engine::Engine::Current().GetSettings().GetNumber("lua_call_limit_seconds", 5));
  InitLuaEnv();
}

void LuaManager::InitLuaEnv() {
  HOTFIX(InitLuaEnv);
  DropMachine();
  // Every library's script classes, the app's list (the engine's own register themselves
  // with every machine).
  if (!luahost::RegisterScriptClasses()) {
    Logger::LogError("InitLuaEnv: no list of script classes was handed to the Lua host; the scripts see the engine's only");
  }
  try {
    luaEnv = std::make_unique<engine::lua::Machine>();
  } catch (const std::exception&) {
    luaEnv.reset();
  }
  hasGameStart_ = false;
  if (!luaEnv) {
    Logger::LogError("InitLuaEnv null!!!");
    return;
  }
  luaEnv->AddLoader([](const std::string& module, std::string& chunkName) { return CustomLoader(module, chunkName); });
  // The scripts' own files: read and write in the persistent folder, read in the package.
  const engine::Settings& settings = engine::Engine::Current().GetSettings();
  luaEnv->SetFileRoots({.writable = {settings.PersistentDir()}, .readable = {settings.PackageDir()}});
  luaEnv->SetHeapBudget(size_t(std::max<int64_t>(0, settings.GetInt("lua_heap_budget_mb", 512))) << 20);
}

void LuaManager::OnInit() {
  HOTFIX(OnInit);
  if (!luaEnv) return;
  LoadScript(std::string(commonMainScriptName));
  LuaUpdater* updater = GetGameObject().GetComponent<LuaUpdater>();
  if (!updater) updater = &GetGameObject().AddComponent<LuaUpdater>();
  luaUpdater = updater;
  if (luaEnv) updater->OnInit(*luaEnv);
}

void LuaManager::StartHotfix(bool restart) {
  HOTFIX(StartHotfix, restart);
  if (!luaEnv) return;
  if (restart) {
    StopHotfix();
    ReloadScript(std::string(hotfixMainScriptName));
  } else {
    LoadScript(std::string(hotfixMainScriptName));
  }
  SafeDoString("HotfixMain.Start()");
}

void LuaManager::StopHotfix() {
  HOTFIX(StopHotfix);
  SafeDoString("HotfixMain.Stop()");
}

void LuaManager::StartGame() {
  HOTFIX(StartGame);
  if (!luaEnv) return;
  startFailure_.clear();
  lastChunkError_.clear();
  LoadScript(std::string(gameMainScriptName));
  if (!lastChunkError_.empty()) {
    startFailure_ = "the module GameMain could not be loaded: " + lastChunkError_;
  } else {
    SafeDoString("GameMain.Start()");
    if (!lastChunkError_.empty()) startFailure_ = "GameMain.Start() failed: " + lastChunkError_;
  }
  hasGameStart_ = true;
}

const std::string& LuaManager::StartFailure() const {
  HOTFIX(StartFailure);
  return startFailure_;
}

void LuaManager::Restart() {
  HOTFIX(Restart);
  StopHotfix();
  Dispose();
  InitLuaEnv();
  OnInit();
}

void LuaManager::LoadScript(const std::string& scriptName) {
  HOTFIX(LoadScript, scriptName);
  SafeDoString(fmt::format("require('{0}')", Quoted(scriptName)));
}

void LuaManager::ReloadScript(const std::string& scriptName) {
  HOTFIX(ReloadScript, scriptName);
  SafeDoString(fmt::format("package.loaded['{0}'] = nil", Quoted(scriptName)));
  LoadScript(scriptName);
}

void LuaManager::SafeDoString(const std::string& scriptContent) {
  HOTFIX(SafeDoString, scriptContent);
  if (!luaEnv) return;
  // The machine outlives the chunk even when the chunk restarts the host (see Dispose).
  engine::lua::Machine& machine = *luaEnv;
  engine::lua::CallResult<void> r = machine.DoString(scriptContent, "chunk");
  lastChunkError_ = r.error ? r.error->message : std::string();
  if (r.error) luahost::LogScriptFailure(*r.error);
}

std::optional<std::string> LuaManager::CustomLoader(const std::string& filepath, std::string& chunkName) {
  HOTFIX_STATIC(CustomLoader, filepath, chunkName);
  chunkName = filepath;
  std::replace(chunkName.begin(), chunkName.end(), '.', '/');
  chunkName += ".lua";
  const std::string path = fmt::format("{0}/{1}.bytes", luaAssetBundleAssetName, chunkName);
  AssetBundles::AssetBundleManager* manager = AssetBundles::AssetBundleManager::Instance();
  std::string assetBundleName, assetName;
  if (!manager->MapAssetPath(path, assetBundleName, assetName)) {
    Logger::LogError("MapAssetPath failed : {0}", path);
    return std::nullopt;
  }
  auto asset = std::dynamic_pointer_cast<engine::TextAsset>(manager->GetAssetCache(assetName));
  if (!asset) {
    Logger::LogError("Load lua script failed : {0}, You should preload lua assetundle first!!!", path);
    return std::nullopt;
  }
  std::optional<std::string> bytes;
  try {
    bytes = engine::Xxtea::Decrypt(asset->Text(), luaKey());
  } catch (const engine::SettingsError& e) {
    // A host started without the key (the executable refuses such settings at start).
    Logger::LogError("Decrypt lua script failed : {0}: {1}", path, e.what());
    return std::nullopt;
  }
  manager->ClearAssetsCacheByName(assetName);
  if (!bytes) Logger::LogError("Decrypt lua script failed : {0}", path);
  return bytes;
}

void LuaManager::Dispose() {
  HOTFIX(Dispose);
  if (luaUpdater) luaUpdater->OnDispose();
  DropMachine();
}

void LuaManager::DropMachine() {
  HOTFIX(DropMachine);
  ReleaseRetired();
  if (!luaEnv) return;
  if (Running(*luaEnv)) {
    // Its scripts called this: the machine goes once they returned.
    Retired().push_back(std::move(luaEnv));
    return;
  }
  CloseMachine(std::move(luaEnv));
  Messenger::RemoveClosedListeners();
}

void LuaManager::ReleaseRetired() {
  HOTFIX(ReleaseRetired);
  auto& retired = Retired();
  const size_t before = retired.size();
  for (auto it = retired.begin(); it != retired.end();) {
    if (Running(**it)) {
      ++it;
      continue;
    }
    std::unique_ptr<engine::lua::Machine> done = std::move(*it);
    it = retired.erase(it);
    CloseMachine(std::move(done));
  }
  if (retired.size() != before) Messenger::RemoveClosedListeners();
}

void LuaManager::Update() {
  HOTFIX(Update);
  ReleaseRetired();
  if (luaEnv) luaEnv->Tick();
}

void LuaManager::OnSceneLoaded() {
  HOTFIX(OnSceneLoaded);
  if (luaEnv && hasGameStart_) SafeDoString("GameMain.OnLevelWasLoaded()");
}

void LuaManager::OnApplicationQuit() {
  HOTFIX(OnApplicationQuit);
  if (luaEnv && hasGameStart_) SafeDoString("GameMain.OnApplicationQuit()");
}

void LuaManager::OnDestroy() {
  HOTFIX(OnDestroy);
  if (sceneLoaded_) engine::Engine::Current().sceneLoaded.Remove(sceneLoaded_);
  sceneLoaded_ = 0;
  Dispose();
}

void LuaManager::Bind(engine::reflect::ClassBuilder<LuaManager>& c) {
  c.Base<engine::Component>().Doc("The Lua host: owns the machine, loads and decrypts modules, runs the entry points.");
  c.StaticProperty("Instance", [] { return LuaManager::Instance(); });
  c.Method("Startup", [](LuaManager& self) { self.Startup(); });
  c.Method("DestroySelf", [](LuaManager& self) { self.DestroySelf(); });
  c.Constant("luaAssetBundleAssetName", luaAssetBundleAssetName);
  c.Constant("luaScriptsFolder", luaScriptsFolder);
  c.Constant("commonMainScriptName", commonMainScriptName);
  c.Constant("gameMainScriptName", gameMainScriptName);
  c.Property("HasGameStart", &LuaManager::HasGameStart);
  c.Property("AssetBundleName", &LuaManager::AssetBundleName);
  c.Method("OnInit", &LuaManager::OnInit);
  c.Method("StartHotfix", &LuaManager::StartHotfix).Params({"restart"});
  c.Method("StopHotfix", &LuaManager::StopHotfix);
  c.Method("StartGame", &LuaManager::StartGame);
  c.Method("Restart", &LuaManager::Restart).Doc("stops the hotfix, disposes the machine and builds a new one");
  c.Method("ReloadScript", &LuaManager::ReloadScript).Params({"scriptName"});
  c.Method("SafeDoString", &LuaManager::SafeDoString).Params({"scriptContent"});
  c.Method("Dispose", &LuaManager::Dispose);
  c.Static("CustomLoader", &LuaManager::CustomLoader)
      .Params({"filepath"})
      .Doc("the module's bytes (or nil) and the chunk name it runs under");
}

}  // namespace luahost
