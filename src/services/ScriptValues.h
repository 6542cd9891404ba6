#pragma once
// The platform services' own value types seen from Lua:
//   TextMap and the other  a Lua table of names to values (texts: numbers become texts);
//   ordered name maps      pushed as a table. Entries read from a table go in order of
//                          their keys, so journals do not depend on Lua's hash order.
//   nlohmann::ordered_json nil, booleans, numbers, strings, and tables: a table with the
//                          keys 1..n is an array, any other table an object (keys in
//                          order, as above); an empty table is an empty object.
//   std::any               nil, booleans, integers, numbers and strings as themselves;
//                          tables and host objects as a reflect::Value copy.
//   std::deque<T>          a list, copied.
//   std::exception_ptr     its failure's text (nil for none); a text read from Lua becomes
//                          a failure with that message.
// Every file that binds or checks a method with these types includes this header.

#include <algorithm>
#include <any>
#include <deque>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <nlohmann/ordered_map.hpp>

#include "engine/lua/Containers.h"
#include "engine/lua/Stack.h"
#include "services/TextMap.h"

namespace engine::lua {

// The text of a table key (strings and numbers), read without disturbing a traversal.
bool TableKeyText(lua_State* L, int keyIdx, std::string& out, Failure& f);

template <class V>
struct Stack<nlohmann::ordered_map<std::string, V>> {
  using M = nlohmann::ordered_map<std::string, V>;
  static void Push(lua_State* L, const M& m) {
    lua_createtable(L, 0, int(m.size()));
    for (const auto& [k, v] : m) {
      lua_pushlstring(L, k.data(), k.size());
      Stack<V>::Push(L, v);
      lua_rawset(L, -3);
    }
  }
  static bool Get(lua_State* L, int idx, M& out, Failure& f) {
    if (lua_type(L, idx) != LUA_TTABLE) {
      f.message = Expected(L, idx, "a table of names to values");
      return false;
    }
    idx = lua_absindex(L, idx);
    std::vector<std::pair<std::string, V>> entries;
    lua_pushnil(L);
    while (lua_next(L, idx)) {
      std::string key;
      V value{};
      if (!TableKeyText(L, -2, key, f) || !Stack<V>::Get(L, -1, value, f)) {
        if (!key.empty()) f.message = "'" + key + "': " + f.message;
        lua_pop(L, 2);
        return false;
      }
      lua_pop(L, 1);
      entries.emplace_back(std::move(key), std::move(value));
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.clear();
    for (auto& [k, v] : entries) out[k] = std::move(v);
    return true;
  }
  static int Score(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE ? 2 : 0; }
  static TypeDesc Describe() {
    TypeDesc d{TypeDesc::Kind::Map, "Map", &typeid(M)};
    d.args.push_back(Stack<std::string>::Describe());
    d.args.push_back(Stack<V>::Describe());
    return d;
  }
};

template <>
struct Stack<nlohmann::ordered_json> {
  static void Push(lua_State* L, const nlohmann::ordered_json& v);
  static bool Get(lua_State* L, int idx, nlohmann::ordered_json& out, Failure& f);
  static int Score(lua_State* L, int idx);
  static TypeDesc Describe() { return {TypeDesc::Kind::Any, "Any", nullptr}; }
};

template <>
struct Stack<std::any> {
  static void Push(lua_State* L, const std::any& v);
  static bool Get(lua_State* L, int idx, std::any& out, Failure& f);
  static int Score(lua_State*, int) { return 1; }
  static TypeDesc Describe() { return {TypeDesc::Kind::Any, "Any", nullptr}; }
};

template <class T>
struct Stack<std::deque<T>> {
  static void Push(lua_State* L, const std::deque<T>& d) {
    Stack<std::vector<T>>::Push(L, std::vector<T>(d.begin(), d.end()));
  }
  static bool Get(lua_State* L, int idx, std::deque<T>& out, Failure& f) {
    std::vector<T> v;
    if (!Stack<std::vector<T>>::Get(L, idx, v, f)) return false;
    out.assign(std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
    return true;
  }
  static int Score(lua_State* L, int idx) { return Stack<std::vector<T>>::Score(L, idx); }
  static TypeDesc Describe() { return Stack<std::vector<T>>::Describe(); }
};

template <>
struct Stack<std::exception_ptr> {
  static void Push(lua_State* L, const std::exception_ptr& e);
  static bool Get(lua_State* L, int idx, std::exception_ptr& out, Failure& f);
  static int Score(lua_State* L, int idx) {
    return lua_type(L, idx) <= LUA_TNIL || lua_type(L, idx) == LUA_TSTRING ? 2 : 0;
  }
  static TypeDesc Describe() { return {TypeDesc::Kind::String, "String", nullptr, true}; }
};

}  // namespace engine::lua

namespace services {

// For hand-written Lua functions (ClassBuilder::Raw): `Impl` reports a failure by pushing
// its message and answering -1; this raises it once Impl's C++ frame has returned, so no
// destructor is skipped.
template <int (*Impl)(lua_State*)>
int RaisingLua(lua_State* L) {
  int n = Impl(L);
  return n < 0 ? lua_error(L) : n;
}

// Pushes "<where><message>" and answers -1 (see RaisingLua).
int PushLuaFailure(lua_State* L, const std::string& message);

}  // namespace services
