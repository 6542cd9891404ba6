#pragma once
// Any Lua value held by the host: a wait object or coroutine handed to the coroutine
// runner, an argument of a broadcast, the target of a bound method. It lives as long as
// the host holds it and shares the lifetime rules of lua::Function (it reads as nil once
// its machine closed). The value sits in the upvalue of a small closure, so the binding's
// own function references keep it.

#include <lua.hpp>

#include "engine/lua/Function.h"
#include "engine/lua/Stack.h"

namespace luahost {

class LuaValue {
 public:
  LuaValue() = default;
  // The value at `idx` (nil for an absent argument).
  static LuaValue FromStack(lua_State* L, int idx);

  // Its machine is still open.
  bool Alive() const { return holder_.Alive(); }
  // The main state of its machine, or null once it closed.
  lua_State* State() const { return holder_.State(); }
  // Pushes the value (nil when its machine closed); `L` belongs to its machine.
  void Push(lua_State* L) const;
  // Lua's type of the value (LUA_TNIL when empty or closed).
  int Type() const;

 private:
  engine::lua::Function holder_;  // a closure whose first upvalue is the value
};

}  // namespace luahost

template <>
struct engine::lua::Stack<luahost::LuaValue> {
  static void Push(lua_State* L, const luahost::LuaValue& v) { v.Push(L); }
  static bool Get(lua_State* L, int idx, luahost::LuaValue& out, Failure&) {
    out = luahost::LuaValue::FromStack(L, idx);
    return true;
  }
  static int Score(lua_State*, int) { return 1; }
  static TypeDesc Describe() { return {TypeDesc::Kind::Any, "Any", nullptr, true}; }
};
