#pragma once
// Forwards the engine's frame, late-frame and physics-step calls to the scripts' global
// functions "Update" (frame time, unscaled frame time), "LateUpdate" and "FixedUpdate"
// (physics step time), read once per machine as cached callables; an absent global
// forwards nothing. A failing call is logged and forwarding goes on the next time.

#include "engine/lua/Function.h"
#include "engine/lua/Machine.h"
#include "engine/reflect/Script.h"
#include "engine/scene/Component.h"

namespace luahost {

class LuaUpdater final : public engine::Component {
  SCRIPT_CLASS(LuaUpdater)

 public:
  LuaUpdater();
  std::string_view TypeName() const override { return "LuaUpdater"; }

  void OnInit(engine::lua::Machine& luaEnv);
  // Reads the three globals of `luaEnv` again.
  void Restart(engine::lua::Machine& luaEnv);
  void OnDispose();

 protected:
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  engine::lua::Callable<void(float, float)> luaUpdate;
  engine::lua::Callable<void()> luaLateUpdate;
  engine::lua::Callable<void(float)> luaFixedUpdate;
};

}  // namespace luahost
