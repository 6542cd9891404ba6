/*
 * Looks at the launch and the Lua host on each update, and asks the engine to quit with code 3
 * when the scripts failed to start. Once the outcome is known the component destroys itself.
 */
#include "app/ScriptStartWatch.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "launch/GameLaunch.h"
#include "luahost/LuaManager.h"

using launch::GameLaunch;
using luahost::LuaManager;

namespace app {

void ScriptStartWatch::Update() {
  engine::Engine& engine = engine::Engine::Current();
  if (GameLaunch* launch = engine.FindObjectOfType<GameLaunch>(true); launch && launch->EndedWithoutUpdater()) {
    engine.RequestQuit(3, fmt::format("the scripts could not start: the launch ended without the launch view \"{}\", "
                                      "and nothing else starts the game",
                                      GameLaunch::launchPrefabPath));
    engine::Object::Destroy(this);
    return;
  }
  LuaManager* host = engine.FindObjectOfType<LuaManager>(true);
  // Until a host exists and reports a game start the outcome is open, so the watch stays for the
  // next update.
  if (!host || !host->HasGameStart()) return;
  if (!host->StartFailure().empty()) engine.RequestQuit(3, "the scripts could not start: " + host->StartFailure());
  engine::Object::Destroy(this);  // the game started (or could not): nothing more to watch
}

}  // namespace app
