#pragma once
// What the binding keeps per Lua machine, reachable from any of its threads through the
// state's extra space: the metatables and class tables by type id, the identity cache,
// the host objects released by the collector (freed at the next tick), and the link
// shared with the Functions handed out.

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/lua/Function.h"
#include "engine/lua/Sandbox.h"
#include "engine/reflect/TypeId.h"

namespace engine::lua {

class Machine;

// The machine's heap as its allocator counts it.
struct HeapMeter {
  size_t used = 0;
  size_t budget = 0;  // bytes; 0: none
  bool over = false;  // passed the budget once
};

struct BindingState {
  lua_State* L = nullptr;
  HeapMeter heap;
  Machine* machine = nullptr;
  int cacheRef = LUA_NOREF;      // weak values: object key -> its Lua value
  int typeTableRef = LUA_NOREF;  // weak keys: class table -> TypeInfo (light userdata)
  std::vector<int> metatables;   // by type id; LUA_NOREF until built
  std::vector<int> classTables;  // by type id
  uint64_t builtVersion = 0;     // registry version the class tables were built for
  std::vector<std::shared_ptr<void>> pendingRelease;
  std::shared_ptr<MachineLink> link;
  std::string traceback;  // of the last error caught by ProtectedCall
  FileRoots fileRoots;    // where the scripts' io and os functions may reach
};

inline BindingState& StateOf(lua_State* L) { return **static_cast<BindingState**>(lua_getextraspace(L)); }

// Pushes the metatable of a type's values, building the type's tables on first use.
void PushMetatable(lua_State* L, reflect::TypeId type);
// Pushes a type's class table (nil for an unregistered type), building it on first use.
void PushClassTable(lua_State* L, reflect::TypeId type);
// Builds the tables of every registered type not built yet and places them as globals.
void BuildClassTables(lua_State* L);

// Views (Views.cpp): the metatable of a view type.
void BuildViewMetatable(lua_State* L, reflect::TypeId type);

// Pushes "<where>text" and returns -1; the caller raises it once its C++ locals are gone.
inline int PushError(lua_State* L, const std::string& text) {
  luaL_where(L, 1);
  lua_pushlstring(L, text.data(), text.size());
  lua_concat(L, 2);
  return -1;
}

// A C function that raises the error its body pushed and returned -1 for, after the
// body's C++ locals are gone.
template <int (*Impl)(lua_State*)>
int Raising(lua_State* L) {
  int r = Impl(L);
  return r < 0 ? lua_error(L) : r;
}

}  // namespace engine::lua
