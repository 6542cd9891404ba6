/*
 * Wraps a Lua value as the single upvalue of a C closure, so that a reference made for functions
 * can hold a number, a table or nil alike; FromStack wraps it and Push unwraps it.
 */
#include "luahost/LuaValue.h"

namespace luahost {

namespace {

int Holder(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  return 1;
}

}  // namespace

LuaValue LuaValue::FromStack(lua_State* L, int idx) {
  LuaValue v;
  idx = lua_absindex(L, idx);
  if (lua_type(L, idx) == LUA_TNONE) {
    lua_pushnil(L);
  } else {
    lua_pushvalue(L, idx);
  }
  lua_pushcclosure(L, Holder, 1);
  v.holder_ = engine::lua::Function::FromStack(L, -1);
  lua_pop(L, 1);
  return v;
}

void LuaValue::Push(lua_State* L) const {
  if (!holder_.Alive()) {
    lua_pushnil(L);
    return;
  }
  holder_.Push(L);
  // Puts the value above the closure; removing the closure at -2 then leaves the value alone on
  // top.
  lua_getupvalue(L, -1, 1);
  lua_remove(L, -2);
}

int LuaValue::Type() const {
  lua_State* L = State();
  if (!L) return LUA_TNIL;
  Push(L);
  int t = lua_type(L, -1);
  lua_pop(L, 1);
  return t;
}

}  // namespace luahost
