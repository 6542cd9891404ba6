/*
 * Converts JSON values, std::any and exception pointers between C++ and the Lua stack. ToJson and
 * PushJson walk nested tables recursively and do the work behind the Stack specialisations, which
 * start them at depth 0. A failed read returns false with its reason in the Failure, and each
 * table level adds the key it was reading to the front of the message. A push leaves exactly one
 * value, nil where there is no script form.
 */
#include "services/ScriptValues.h"

#include <algorithm>
#include <stdexcept>
#include <cstdint>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/Value.h"

namespace engine::lua {

namespace {

using Json = nlohmann::ordered_json;

// Bounds the recursion in both directions: a table that contains itself ends in an error when
// read, and JSON nested deeper is pushed as nil.
constexpr int kMaxDepth = 64;

bool ToJson(lua_State* L, int idx, Json& out, Failure& f, int depth) {
  // Made absolute because the pushes below would shift what a negative index refers to.
  idx = lua_absindex(L, idx);
  if (lua_isnoneornil(L, idx)) {
    out = nullptr;
    return true;
  }
  if (GetPlainValue(L, idx, out)) return true;
  if (!lua_istable(L, idx)) {
    f.message = Expected(L, idx, "a JSON value (nil, boolean, number, string or table)");
    return false;
  }
  if (depth >= kMaxDepth) {
    f.message = "the table is nested too deeply (does it hold itself?)";
    return false;
  }
  // Each level keeps a key and a value on the Lua stack while it descends, so room is claimed per
  // level.
  if (!lua_checkstack(L, 4)) {
    f.message = "Lua stack overflow";
    return false;
  }
  // An array when the keys are exactly 1..n.
  lua_Integer count = 0, maxKey = 0;
  bool sequence = true;
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    // Only the value is popped; lua_next needs the key to find the next entry.
    lua_pop(L, 1);
    ++count;
    if (lua_isinteger(L, -1) && lua_tointeger(L, -1) >= 1) {
      maxKey = std::max(maxKey, lua_tointeger(L, -1));
    } else {
      sequence = false;
    }
  }
  // Keys are distinct, so integers from 1 up whose largest equals their count leave no gap. {10,
  // 20} has count 2 and maxKey 2 and becomes an array; {[1]=10, [3]=20} has count 2 and maxKey 3
  // and becomes an object with keys "1" and "3". An empty table becomes an empty object.
  if (sequence && count > 0 && maxKey == count) {
    out = Json::array();
    for (lua_Integer i = 1; i <= count; ++i) {
      lua_rawgeti(L, idx, i);
      Json item;
      bool ok = ToJson(L, -1, item, f, depth + 1);
      lua_pop(L, 1);
      if (!ok) {
        // Prefixes pile up as the recursion unwinds, giving a path such as "[2]: 'name': " before
        // the reason.
        f.message = "[" + std::to_string(i) + "]: " + f.message;
        return false;
      }
      out.push_back(std::move(item));
    }
    return true;
  }
  std::vector<std::pair<std::string, Json>> entries;
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    std::string key;
    Json value;
    if (!TableKeyText(L, -2, key, f) || !ToJson(L, -1, value, f, depth + 1)) {
      // The key is still empty when the key itself was refused, and then there is no name to
      // prefix.
      if (!key.empty()) f.message = "'" + key + "': " + f.message;
      lua_pop(L, 2);
      return false;
    }
    lua_pop(L, 1);
    entries.emplace_back(std::move(key), std::move(value));
  }
  // lua_next gives no fixed order, so the entries are sorted by key to make equal tables give the
  // same JSON text.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  out = Json::object();
  for (auto& [k, v] : entries) out[k] = std::move(v);
  return true;
}

void PushJson(lua_State* L, const Json& v, int depth) {
  if (depth >= kMaxDepth || !lua_checkstack(L, 3)) {
    lua_pushnil(L);
    return;
  }
  switch (v.type()) {
    case Json::value_t::boolean:
      lua_pushboolean(L, v.get<bool>());
      return;
    case Json::value_t::number_integer:
      lua_pushinteger(L, v.get<int64_t>());
      return;
    case Json::value_t::number_unsigned:
      // Lua integers are signed 64-bit; larger values go over as floating point and may lose their
      // low digits.
      if (v.get<uint64_t>() <= uint64_t(INT64_MAX)) {
        lua_pushinteger(L, lua_Integer(v.get<uint64_t>()));
      } else {
        lua_pushnumber(L, double(v.get<uint64_t>()));
      }
      return;
    case Json::value_t::number_float:
      lua_pushnumber(L, v.get<double>());
      return;
    case Json::value_t::string: {
      const std::string& s = v.get_ref<const std::string&>();
      lua_pushlstring(L, s.data(), s.size());
      return;
    }
    case Json::value_t::array: {
      lua_createtable(L, int(v.size()), 0);
      lua_Integer i = 1;
      for (const Json& item : v) {
        PushJson(L, item, depth + 1);
        // A JSON null is stored as nil, which leaves a hole here and no key at all in the object
        // case below.
        lua_rawseti(L, -2, i++);
      }
      return;
    }
    case Json::value_t::object:
      lua_createtable(L, 0, int(v.size()));
      for (const auto& [k, item] : v.items()) {
        lua_pushlstring(L, k.data(), k.size());
        PushJson(L, item, depth + 1);
        lua_rawset(L, -3);
      }
      return;
    default:
      lua_pushnil(L);
      return;
  }
}

}  // namespace

bool TableKeyText(lua_State* L, int keyIdx, std::string& out, Failure& f) {
  int t = lua_type(L, keyIdx);
  if (t != LUA_TSTRING && t != LUA_TNUMBER) {
    f.message = Expected(L, keyIdx, "a string key");
    return false;
  }
  // Converted on a copy: lua_tolstring changes a number in place, and a changed key would break
  // the caller's lua_next loop.
  lua_pushvalue(L, keyIdx);
  size_t n = 0;
  const char* s = lua_tolstring(L, -1, &n);
  out.assign(s, n);
  lua_pop(L, 1);
  return true;
}

void Stack<Json>::Push(lua_State* L, const Json& v) { PushJson(L, v, 0); }

bool Stack<Json>::Get(lua_State* L, int idx, Json& out, Failure& f) { return ToJson(L, idx, out, f, 0); }

int Stack<Json>::Score(lua_State* L, int idx) {
  // Looks at the outer type only, so a table scores 1 even if ToJson later refuses something
  // inside it. LUA_TNIL or less covers both nil and an absent argument.
  int t = lua_type(L, idx);
  return t <= LUA_TNIL || t == LUA_TBOOLEAN || t == LUA_TNUMBER || t == LUA_TSTRING || t == LUA_TTABLE ? 1 : 0;
}

void Stack<std::any>::Push(lua_State* L, const std::any& v) {
  if (!v.has_value()) {
    lua_pushnil(L);
  } else if (auto* b = std::any_cast<bool>(&v)) {
    lua_pushboolean(L, *b);
  } else if (auto* i = std::any_cast<int>(&v)) {
    lua_pushinteger(L, *i);
  } else if (auto* l = std::any_cast<int64_t>(&v)) {
    lua_pushinteger(L, *l);
  } else if (auto* fl = std::any_cast<float>(&v)) {
    lua_pushnumber(L, *fl);
  } else if (auto* d = std::any_cast<double>(&v)) {
    lua_pushnumber(L, *d);
  } else if (auto* s = std::any_cast<std::string>(&v)) {
    lua_pushlstring(L, s->data(), s->size());
  } else if (auto* c = std::any_cast<const char*>(&v)) {
    lua_pushstring(L, *c);
  } else if (auto* value = std::any_cast<reflect::Value>(&v)) {
    Stack<reflect::Value>::Push(L, *value);
  } else {
    // A host value with no script form.
    lua_pushnil(L);
  }
}

bool Stack<std::any>::Get(lua_State* L, int idx, std::any& out, Failure& f) {
  if (lua_isnoneornil(L, idx)) {
    out.reset();
    return true;
  }
  // Plain values are stored as themselves; whatever else the script passes is kept as a
  // reflect::Value, which Push recognises on the way back.
  if (GetPlainValue(L, idx, out)) return true;
  reflect::Value value;
  if (!Stack<reflect::Value>::Get(L, idx, value, f)) return false;
  out = std::move(value);
  return true;
}

void Stack<std::exception_ptr>::Push(lua_State* L, const std::exception_ptr& e) {
  if (!e) {
    lua_pushnil(L);
    return;
  }
  try {
    // Rethrowing is the way to reach the exception behind the pointer; only its message crosses to
    // Lua.
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    lua_pushstring(L, x.what());
  } catch (...) {
    lua_pushliteral(L, "(unknown failure)");
  }
}

bool Stack<std::exception_ptr>::Get(lua_State* L, int idx, std::exception_ptr& out, Failure& f) {
  if (lua_type(L, idx) <= LUA_TNIL) {
    out = nullptr;
    return true;
  }
  std::string message;
  if (!Stack<std::string>::Get(L, idx, message, f)) return false;
  // The message survives a round trip, but the exception's original type becomes
  // std::runtime_error.
  out = std::make_exception_ptr(std::runtime_error(message));
  return true;
}

}  // namespace engine::lua

namespace services {

int PushLuaFailure(lua_State* L, const std::string& message) {
  // Puts the script position before the message, as in "main.lua:12: bad value", and leaves the
  // joined text on top of the stack. The -1 cannot be mistaken for a count of results.
  luaL_where(L, 1);
  lua_pushlstring(L, message.data(), message.size());
  lua_concat(L, 2);
  return -1;
}

}  // namespace services
