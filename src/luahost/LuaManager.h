#pragma once
// The Lua host: a component singleton that owns the Lua machine. Script modules come
// from the scripts' bundle (lua.assetbundle), decrypted with the settings' "lua_key";
// the host runs the entry points "Common.Main", the hotfix module Hotfix.HotfixMain and
// "GameMain", forwards frame calls through its LuaUpdater, releases the host objects that
// scripts dropped once per frame, and tells the game about scene loads and the
// application's end. After a resource update it tears the machine down and builds a new
// one on the reloaded bundle (Restart). Every chunk runs through SafeDoString: a failing
// script is logged and the caller goes on.
//
// Module storage: "Common.Main" is the text asset Lua/Common/Main.lua.bytes of the
// scripts' bundle, which must be loaded (and resident) before the first require; each
// module is taken out of the asset cache when it is loaded, so loading it again needs the
// bundle loaded again.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/lua/Machine.h"
#include "engine/reflect/Script.h"
#include "engine/scene/MonoSingleton.h"
#include "luahost/LuaUpdater.h"

namespace luahost {

class LuaManager final : public engine::MonoSingleton<LuaManager> {
  SCRIPT_CLASS(LuaManager)

 public:
  static constexpr std::string_view luaAssetBundleAssetName = "Lua";
  static constexpr std::string_view luaScriptsFolder = "LuaScripts";
  static constexpr std::string_view commonMainScriptName = "Common.Main";
  static constexpr std::string_view gameMainScriptName = "GameMain";

  LuaManager();
  std::string_view TypeName() const override { return "LuaManager"; }

  // The key that decrypts the modules: the setting "lua_key" (ScriptKey.h); throws
  // engine::SettingsError when it is missing or empty. For the host only: it is not
  // bound and has no hotfix slot, so that scripts can neither read nor replace it.
  static std::string luaKey();

  engine::lua::Machine* GetLuaEnv() const;
  bool HasGameStart() const;
  // Why the last StartGame could not start the scripts (GameMain could not be loaded, or
  // GameMain.Start() failed); empty when it could. For the host's runner, which ends a
  // headless run whose scripts cannot start.
  const std::string& StartFailure() const;
  const std::string& AssetBundleName() const;

  void OnInit();
  void StartHotfix(bool restart);
  void StopHotfix();
  void StartGame();
  void Restart();
  void ReloadScript(const std::string& scriptName);
  void SafeDoString(const std::string& scriptContent);
  // The machine's module loader: the bytes of module `filepath` ("Common.Main") or
  // nothing (logged), and in `chunkName` the name its chunk runs under ("Common/Main.lua").
  static std::optional<std::string> CustomLoader(const std::string& filepath, std::string& chunkName);
  void Dispose() override;

 protected:
  void Init() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  static constexpr std::string_view hotfixMainScriptName = "Hotfix.HotfixMain";

  void InitLuaEnv();
  void LoadScript(const std::string& scriptName);
  void OnSceneLoaded();
  // Closes the machine, or, while its own scripts are running (they called Restart or
  // Dispose), sets it aside until they returned.
  void DropMachine();
  // Closes the machines set aside whose scripts returned.
  void ReleaseRetired();

  std::unique_ptr<engine::lua::Machine> luaEnv;
  engine::Ref<LuaUpdater> luaUpdater;
  bool hasGameStart_ = false;
  std::string startFailure_;
  std::string lastChunkError_;  // of the last SafeDoString; empty when it ran
  std::string assetBundleName_;
  engine::ListenerId sceneLoaded_ = 0;
};

}  // namespace luahost
