/*
 * Moves parameter values and dictionaries between C++ and the Lua stack. Values are copied by
 * kind, whereas a dictionary goes out as a map view over the live object. On the way back, Get
 * recovers that same object from an owning, writable view and otherwise builds a new one. Score
 * rates how well a stack slot fits without converting it, and Get answers false when it cannot
 * convert.
 */
#include "net/http/ParamScript.h"

#include <string>
#include <type_traits>
#include <utility>

using net::http::ParamDictionary;
using net::http::ParamValue;

namespace engine::lua {

void Stack<ParamValue>::Push(lua_State* L, const ParamValue& v) {
  std::visit(
      [L](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) {
          // The length is passed explicitly, so text containing zero bytes arrives whole.
          lua_pushlstring(L, x.data(), x.size());
        } else if constexpr (std::is_same_v<T, bool>) {
          lua_pushboolean(L, x);
        } else if constexpr (std::is_same_v<T, int64_t>) {
          // Pushed as a number instead, 3 would become the float 3.0, and integers beyond 2^53
          // could lose digits.
          lua_pushinteger(L, lua_Integer(x));
        } else {
          lua_pushnumber(L, lua_Number(x));
        }
      },
      v);
}

bool Stack<ParamValue>::Get(lua_State* L, int idx, ParamValue& out, Failure& f) {
  if (GetPlainValue(L, idx, out)) return true;
  f.message = Expected(L, idx, "String, Int64, Double or Boolean");
  return false;
}

int Stack<ParamValue>::Score(lua_State* L, int idx) {
  int t = lua_type(L, idx);
  return t == LUA_TSTRING || t == LUA_TNUMBER || t == LUA_TBOOLEAN ? 3 : 0;
}

namespace {

const MapOps& DictionaryOps() { return MapOpsFor<ParamDictionary>::ops; }

// The view at `idx` when it shows a dictionary, else null.
ViewBox* DictionaryView(lua_State* L, int idx) {
  ViewBox* v = ToView(L, idx, reflect::TypeIdOf<MapView>());
  // ToView matches map views of any container, so the container type is compared too; without
  // that, Get would cast another map's target to ParamDictionary.
  return v && static_cast<const MapOps*>(v->ops)->container == reflect::TypeIdOf<ParamDictionary>() ? v : nullptr;
}

// A Lua table's pairs, in Lua's traversal order. Keys are converted on a copy, so that a
// number key turned into text does not confuse the traversal.
bool FromTable(lua_State* L, int idx, ParamDictionary& out, Failure& f) {
  // The pushes below would shift a relative index: after the first one, -1 would mean the nil key
  // instead of the table.
  idx = lua_absindex(L, idx);
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    // The stack now holds key, value and key copy, so -1 below is the copy and -2 the value.
    lua_pushvalue(L, -2);
    std::string key;
    ParamValue value;
    bool ok = Stack<std::string>::Get(L, -1, key, f);
    if (ok && !Stack<ParamValue>::Get(L, -2, value, f)) {
      f.message = "value of '" + key + "': " + f.message;
      ok = false;
    }
    // Removes the copy and the value but leaves the original key, from which lua_next continues.
    // On failure that key is popped as well, which restores the stack to its height on entry.
    lua_pop(L, 2);
    if (!ok) {
      lua_pop(L, 1);
      return false;
    }
    // A number key 1 and a text key "1" end up as the same key here; whichever the traversal
    // reaches later supplies the value.
    out.Set(key, std::move(value));
  }
  return true;
}

}  // namespace

void Stack<std::shared_ptr<ParamDictionary>>::Push(lua_State* L, const std::shared_ptr<ParamDictionary>& d) {
  if (!d) {
    lua_pushnil(L);
    return;
  }
  PushView(L, reflect::TypeIdOf<MapView>(), &DictionaryOps(), d.get(), d, false);
}

bool Stack<std::shared_ptr<ParamDictionary>>::Get(lua_State* L, int idx, std::shared_ptr<ParamDictionary>& out,
                                                  Failure& f) {
  int t = lua_type(L, idx);
  // The comparison also covers LUA_TNONE, which is -1, so an omitted trailing argument reads as a
  // null dictionary just like nil.
  if (t <= LUA_TNIL) {
    out.reset();
    return true;
  }
  if (t == LUA_TTABLE) {
    // Filled separately, so that `out` stays unchanged if a pair cannot be converted.
    auto copy = std::make_shared<ParamDictionary>();
    if (!FromTable(L, idx, *copy, f)) return false;
    out = std::move(copy);
    return true;
  }
  ViewBox* v = DictionaryView(L, idx);
  if (!v) {
    f.message = Expected(L, idx, "ParamDictionary");
    return false;
  }
  auto* target = static_cast<ParamDictionary*>(ViewTarget(L, idx, v, f));
  if (!target) return false;
  if (v->owned && !v->readOnly) {
    // The aliasing constructor shares ownership with the view's owner while pointing at the
    // dictionary, so changes made by the call show in the script's own object.
    out = std::shared_ptr<ParamDictionary>(v->owned, target);
  } else {
    // Without an owner the target's lifetime cannot be extended, and a read-only view must not be
    // changed through the result, so both cases get a copy.
    out = std::make_shared<ParamDictionary>(*target);
  }
  return true;
}

int Stack<std::shared_ptr<ParamDictionary>>::Score(lua_State* L, int idx) {
  int t = lua_type(L, idx);
  // Nil and tables are accepted but rank below a real dictionary view, which scores 3.
  if (t <= LUA_TNIL || t == LUA_TTABLE) return 1;
  return DictionaryView(L, idx) ? 3 : 0;
}

template <>
void PushClassPointer<ParamDictionary>(lua_State* L, const ParamDictionary* d) {
  if (!d) {
    lua_pushnil(L);
    return;
  }
  auto* target = const_cast<ParamDictionary*>(d);
  // lock() gives null when no shared pointer owns the dictionary, where shared_from_this would
  // throw; Get later copies from such an ownerless view.
  PushView(L, reflect::TypeIdOf<MapView>(), &DictionaryOps(), target, target->weak_from_this().lock(), false);
}

}  // namespace engine::lua
