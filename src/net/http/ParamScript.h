#pragma once
// The Lua form of the HTTP parameters. A dictionary is a host map (Engine.Map) to the
// scripts: `ParamDictionary()` makes an empty one, `d.key = v` / `d["key"] = v` adds a key
// at the end or replaces its value in place, nil removes it, pairs(d) walks it in
// insertion order. Values keep their Lua kind: a string stays text, an integer an
// integer, a float a float, a boolean a boolean. Passed to a call, the script's
// dictionary itself is shared with the host, so the call's "cmd" and "sig" show in it.
// A plain Lua table is accepted too and copied, but it has no order of its own.
//
// Included by ParamDictionary.h, so every file that sees the dictionary converts it
// this way.

#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/lua/Containers.h"
#include "net/http/ParamDictionary.h"

namespace engine::lua {

template <>
struct MapTraits<net::http::ParamDictionary> {
  using Key = std::string;
  using Value = net::http::ParamValue;
  static const net::http::ParamValue* Find(net::http::ParamDictionary& m, const std::string& k) { return m.Find(k); }
  static void Set(net::http::ParamDictionary& m, const std::string& k, net::http::ParamValue v) { m.Set(k, std::move(v)); }
  static bool Erase(net::http::ParamDictionary& m, const std::string& k) { return m.Remove(k); }
  static void Clear(net::http::ParamDictionary& m) { m.Clear(); }
  static net::http::ParamDictionary::const_iterator After(const net::http::ParamDictionary& m, const std::string* k) {
    if (!k) return m.begin();
    size_t i = m.IndexOf(*k);
    return i >= m.Count() ? m.end() : m.begin() + std::ptrdiff_t(i + 1);
  }
};

// One value: Lua strings, integers, floats and booleans, each as its own kind.
template <>
struct Stack<net::http::ParamValue> {
  static void Push(lua_State* L, const net::http::ParamValue& v);
  static bool Get(lua_State* L, int idx, net::http::ParamValue& out, Failure& f);
  static int Score(lua_State* L, int idx);
  static TypeDesc Describe() { return {TypeDesc::Kind::Any, "Any", nullptr}; }
};

// A shared dictionary: a map view that shares the dictionary with the host (nil for
// none). Read from a view of a dictionary, the same dictionary; from a plain table or a
// view that does not own its dictionary, a copy.
template <>
struct Stack<std::shared_ptr<net::http::ParamDictionary>> {
  static void Push(lua_State* L, const std::shared_ptr<net::http::ParamDictionary>& d);
  static bool Get(lua_State* L, int idx, std::shared_ptr<net::http::ParamDictionary>& out, Failure& f);
  static int Score(lua_State* L, int idx);
  static TypeDesc Describe() { return {TypeDesc::Kind::Class, {}, &typeid(net::http::ParamDictionary), true}; }
};

// The dictionary as the object of one of its own methods (`self` in a hotfix replacement):
// the same kind of map view, so that it can be handed to the original body. It shares
// the dictionary when a shared pointer owns it (always so for the scripts' own and the
// calls' dictionaries); a dictionary the host keeps by value is shown without being kept
// alive, so a replacement must not hold on to it beyond the call.
template <>
void PushClassPointer<net::http::ParamDictionary>(lua_State* L, const net::http::ParamDictionary* d);

}  // namespace engine::lua
