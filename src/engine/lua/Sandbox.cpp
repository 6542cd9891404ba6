#include "engine/lua/Sandbox.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "engine/lua/BindingState.h"

namespace engine::lua {

namespace {

namespace fs = std::filesystem;

// Paths cross from C++ into Lua through this buffer, so that no C++ object is alive when
// a Lua call that may raise follows.
struct PathBuffer {
  char text[4096];
  size_t size = 0;
};

// Confines `name` into the buffer; false when it is refused.
bool Confine(lua_State* L, const char* name, bool write, PathBuffer& out) {
  try {
    fs::path p = ConfinePath(StateOf(L).fileRoots, fs::path(name), write);
    const std::string& s = p.native();
    if (s.empty() || s.size() >= sizeof out.text) return false;
    std::memcpy(out.text, s.data(), s.size());
    out.size = s.size();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int Refused(lua_State* L, const char* name) {
  lua_pushnil(L);
  lua_pushfstring(L, "%s: outside the folders scripts may use", name);
  lua_pushinteger(L, EACCES);
  return 3;
}

bool Writes(const char* mode) { return std::strpbrk(mode, "wa+") != nullptr; }

// Calls the original function (upvalue 1) with the arguments as they are but the one at
// `arg` replaced by the confined path, and returns all its results.
int CallOriginal(lua_State* L, int arg, const PathBuffer& path) {
  int n = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  for (int i = 1; i <= n; ++i) {
    if (i == arg) {
      lua_pushlstring(L, path.text, path.size);
    } else {
      lua_pushvalue(L, i);
    }
  }
  lua_call(L, n, LUA_MULTRET);
  return lua_gettop(L) - n;
}

int Open(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  const char* mode = luaL_optstring(L, 2, "r");
  PathBuffer path;
  if (!Confine(L, name, Writes(mode), path)) return Refused(L, name);
  return CallOriginal(L, 1, path);
}

// io.lines(name, ...), io.input(name), io.output(name): a name is confined (for reading,
// or for writing with io.output); a handle or no argument goes through unchanged.
template <bool kWrite, bool kRaise>
int WithOptionalName(lua_State* L) {
  if (lua_type(L, 1) != LUA_TSTRING) {
    int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
  }
  const char* name = lua_tostring(L, 1);
  PathBuffer path;
  if (!Confine(L, name, kWrite, path)) {
    if constexpr (kRaise) return luaL_error(L, "%s: outside the folders scripts may use", name);
    return Refused(L, name);
  }
  return CallOriginal(L, 1, path);
}

int OsRemove(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  PathBuffer path;
  if (!Confine(L, name, true, path)) return Refused(L, name);
  return CallOriginal(L, 1, path);
}

int Rename(lua_State* L) {
  const char* from = luaL_checkstring(L, 1);
  const char* to = luaL_checkstring(L, 2);
  PathBuffer a, b;
  if (!Confine(L, from, true, a)) return Refused(L, from);
  if (!Confine(L, to, true, b)) return Refused(L, to);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushlstring(L, a.text, a.size);
  lua_pushlstring(L, b.text, b.size);
  lua_call(L, 2, LUA_MULTRET);
  return lua_gettop(L) - 2;
}

// load(chunk [, chunkname [, mode [, env]]]) with the mode always "t"; whether an env was
// given (nil included) is kept, since load(f, n, m) and load(f, n, m, nil) differ.
int LoadText(lua_State* L) {
  luaL_checkany(L, 1);
  const bool env = lua_gettop(L) >= 4;
  lua_settop(L, 4);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 2);
  lua_pushliteral(L, "t");
  if (env) lua_pushvalue(L, 4);
  lua_call(L, env ? 4 : 3, LUA_MULTRET);
  return lua_gettop(L) - 4;
}

// Replaces lib[name] by `fn` with the original as its upvalue.
void Wrap(lua_State* L, int lib, const char* name, lua_CFunction fn) {
  lua_getfield(L, lib, name);
  lua_pushcclosure(L, fn, 1);
  lua_setfield(L, lib, name);
}

void ClearFields(lua_State* L, int lib, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    lua_pushnil(L);
    lua_setfield(L, lib, name);
  }
}

}  // namespace

void OpenSandbox(lua_State* L) {
  const int top = lua_gettop(L);

  lua_pushglobaltable(L);
  const int g = lua_gettop(L);
  ClearFields(L, g, {"dofile", "loadfile"});
  Wrap(L, g, "load", LoadText);

  lua_getglobal(L, "package");
  const int package = lua_gettop(L);
  ClearFields(L, package, {"loadlib", "searchpath"});
  lua_pushliteral(L, "");
  lua_setfield(L, package, "path");
  lua_pushliteral(L, "");
  lua_setfield(L, package, "cpath");
  // Only package.preload stays; the host's loaders come after it.
  lua_getfield(L, package, "searchers");
  for (lua_Integer i = luaL_len(L, -1); i >= 2; --i) {
    lua_pushnil(L);
    lua_rawseti(L, -2, i);
  }

  lua_getglobal(L, "os");
  const int os = lua_gettop(L);
  ClearFields(L, os, {"execute", "exit", "setlocale", "tmpname"});
  Wrap(L, os, "remove", OsRemove);
  Wrap(L, os, "rename", Rename);

  lua_getglobal(L, "io");
  const int io = lua_gettop(L);
  ClearFields(L, io, {"popen", "tmpfile"});
  Wrap(L, io, "open", Open);
  Wrap(L, io, "lines", WithOptionalName<false, true>);
  Wrap(L, io, "input", WithOptionalName<false, true>);
  Wrap(L, io, "output", WithOptionalName<true, true>);

  // debug keeps traceback; the same table is package.loaded.debug, so require gets it too.
  lua_getglobal(L, "debug");
  const int debug = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, debug)) {
    lua_pop(L, 1);
    if (lua_type(L, -1) == LUA_TSTRING && std::strcmp(lua_tostring(L, -1), "traceback") != 0) {
      lua_pushvalue(L, -1);
      lua_pushnil(L);
      lua_rawset(L, debug);  // clearing an existing field during the traversal is allowed
    }
  }

  lua_settop(L, top);
}

}  // namespace engine::lua
