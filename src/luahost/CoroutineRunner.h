#pragma once
// A component with which scripts wait on something and then run a callback:
//
//   runner:YieldAndCallback(loader, function() ... end)
//
// What can be waited on: nil (one frame), a number (that many seconds of game time), a
// host object or table with IsDone (a method or a field; resource operations), and a
// Lua coroutine, which is the scripts' form of a step sequence: it is resumed on this
// component, each value it yields is waited on in turn, and it is awaited to its end.
// Anything else waits one frame. The waiting stops with the component; a failing
// coroutine is logged and ends the wait without the callback; a failing callback is
// logged.

#include "engine/core/Sequence.h"
#include "engine/lua/Function.h"
#include "engine/reflect/Script.h"
#include "engine/scene/Component.h"
#include "luahost/LuaValue.h"

namespace luahost {

class CoroutineRunner final : public engine::Component {
  SCRIPT_CLASS(CoroutineRunner)

 public:
  CoroutineRunner();
  std::string_view TypeName() const override { return "CoroutineRunner"; }

  void YieldAndCallback(const LuaValue& toYield, const engine::lua::Function& callback);
  // True while a runner is resuming a Lua coroutine: Lua code runs that the main thread's
  // stack does not show.
  static bool Resuming();

 private:
  // Sequences (no hotfix checks in their bodies; YieldAndCallback has it). `failed` is
  // the waiting chain's own flag: a failing coroutine ends the chain without the callback.
  static engine::Sequence Run(LuaValue toYield, engine::lua::Function callback);
  static engine::Sequence Wait(LuaValue toYield, bool* failed);
  static engine::Sequence Steps(LuaValue coroutine, bool* failed);
};

}  // namespace luahost
