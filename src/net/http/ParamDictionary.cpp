#include "net/http/ParamDictionary.h"

#include <charconv>
#include <type_traits>

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

std::string ParamText(const ParamValue& value) {
  std::string out;
  AppendParamText(out, value);
  return out;
}

void AppendParamText(std::string& out, const ParamValue& value) {
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          out += v;
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? "True" : "False";
        } else {
          // Without a format, to_chars writes the shortest text that reads back exactly.
          char buffer[32];
          auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
          out.append(buffer, ec == std::errc() ? end : buffer);
        }
      },
      value);
}

ParamDictionary::ParamDictionary() { HOTFIX_CTOR(); }

// Goes through the checked constructor and Set, so replacements of either see the pairs.
ParamDictionary::ParamDictionary(std::initializer_list<Entry> entries) : ParamDictionary() {
  for (const auto& [key, value] : entries) Set(key, value);
}

void ParamDictionary::Set(std::string_view key, ParamValue value) {
  HOTFIX(Set, key, value);
  if (auto it = index_.find(key); it != index_.end()) {
    entries_[it->second].second = std::move(value);
    return;
  }
  index_.emplace(std::string(key), entries_.size());
  entries_.emplace_back(std::string(key), std::move(value));
}

// No slot: a replacement could not answer a pointer into this dictionary. Scripts read
// values through the map view, or Get, which goes through IndexOf.
const ParamValue* ParamDictionary::Find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

bool ParamDictionary::ContainsKey(std::string_view key) const {
  HOTFIX(ContainsKey, key);
  return index_.find(key) != index_.end();
}

size_t ParamDictionary::IndexOf(std::string_view key) const {
  HOTFIX(IndexOf, key);
  auto it = index_.find(key);
  return it == index_.end() ? entries_.size() : it->second;
}

bool ParamDictionary::Remove(std::string_view key) {
  HOTFIX(Remove, key);
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  size_t at = it->second;
  index_.erase(it);
  entries_.erase(entries_.begin() + std::ptrdiff_t(at));
  for (size_t i = at; i < entries_.size(); ++i) index_[entries_[i].first] = i;
  return true;
}

void ParamDictionary::Clear() {
  HOTFIX(Clear);
  entries_.clear();
  index_.clear();
}

size_t ParamDictionary::Count() const {
  HOTFIX(Count);
  return entries_.size();
}

bool ParamDictionary::Empty() const {
  HOTFIX(Empty);
  return entries_.empty();
}

void ParamDictionary::Bind(engine::reflect::ClassBuilder<ParamDictionary>& c) {
  c.Doc(
      "The parameters of an HTTP call: a host map (Engine.Map) that keeps its keys in the order they were first "
      "set. `local d = ParamDictionary()` makes an empty one; `d.level = 3` or `d[\"level\"] = 3` adds a key at the "
      "end, setting a key again replaces its value and keeps its place, `d.level = nil` removes it; pairs(d) walks "
      "it in insertion order; d.Count, d:ContainsKey(k), d:Remove(k), d:Clear(), and d:Get(k) / d:Set(k, v) for "
      "keys named like these members. Values are strings, integers, floats or booleans and keep their Lua kind "
      "(math.type of a value read back is what was set). Passed to GameHttpTool.GamePost, HttpSender.Post and the "
      "like, the dictionary itself goes to the host, so \"cmd\" and \"sig\" appear in it after the call. A plain "
      "Lua table is accepted too and copied, but a table has no order of its own: its pairs are sent in Lua's "
      "traversal order. Text form of the values, the same in the signed text and in the request body: strings as "
      "they are (no escaping), integers in decimal (3 gives \"3\", math.maxinteger \"9223372036854775807\"), "
      "floats in the shortest form that reads back to the same value (0.5 gives \"0.5\", 1/3 "
      "\"0.3333333333333333\", 1e16 \"1e+16\", inf \"inf\"), so a float with an integral value such as 3.0 is sent "
      "as \"3\" like the integer 3, though it stays a float in the dictionary; booleans \"True\" and \"False\". "
      "Inside a hotfix replacement of the dictionary's own methods (Set, Remove, Clear, ContainsKey, IndexOf, "
      "Count, Empty), self is the dictionary as the same kind of map.");
  c.Constructor([] { return std::make_shared<ParamDictionary>(); }).Doc("an empty dictionary, as a host map");
}

namespace engine::lua {

void Stack<ParamValue>::Push(lua_State* L, const ParamValue& v) {
  std::visit(
      [L](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) {
          lua_pushlstring(L, x.data(), x.size());
        } else if constexpr (std::is_same_v<T, bool>) {
          lua_pushboolean(L, x);
        } else if constexpr (std::is_same_v<T, int64_t>) {
          lua_pushinteger(L, lua_Integer(x));
        } else {
          lua_pushnumber(L, lua_Number(x));
        }
      },
      v);
}

bool Stack<ParamValue>::Get(lua_State* L, int idx, ParamValue& out, Failure& f) {
  switch (lua_type(L, idx)) {
    case LUA_TSTRING: {
      size_t n;
      const char* s = lua_tolstring(L, idx, &n);
      out = std::string(s, n);
      return true;
    }
    case LUA_TNUMBER:
      if (lua_isinteger(L, idx)) {
        out = int64_t(lua_tointeger(L, idx));
      } else {
        out = double(lua_tonumber(L, idx));
      }
      return true;
    case LUA_TBOOLEAN:
      out = bool(lua_toboolean(L, idx));
      return true;
    default:
      f.message = Expected(L, idx, "String, Int64, Double or Boolean");
      return false;
  }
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
  return v && static_cast<const MapOps*>(v->ops)->container == reflect::TypeIdOf<ParamDictionary>() ? v : nullptr;
}

// A Lua table's pairs, in Lua's traversal order. Keys are converted on a copy, so that a
// number key turned into text does not confuse the traversal.
bool FromTable(lua_State* L, int idx, ParamDictionary& out, Failure& f) {
  idx = lua_absindex(L, idx);
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    lua_pushvalue(L, -2);
    std::string key;
    ParamValue value;
    bool ok = Stack<std::string>::Get(L, -1, key, f);
    if (ok && !Stack<ParamValue>::Get(L, -2, value, f)) {
      f.message = "value of '" + key + "': " + f.message;
      ok = false;
    }
    lua_pop(L, 2);
    if (!ok) {
      lua_pop(L, 1);
      return false;
    }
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
  if (t <= LUA_TNIL) {
    out.reset();
    return true;
  }
  if (t == LUA_TTABLE) {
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
    out = std::shared_ptr<ParamDictionary>(v->owned, target);
  } else {
    out = std::make_shared<ParamDictionary>(*target);
  }
  return true;
}

int Stack<std::shared_ptr<ParamDictionary>>::Score(lua_State* L, int idx) {
  int t = lua_type(L, idx);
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
  PushView(L, reflect::TypeIdOf<MapView>(), &DictionaryOps(), target, target->weak_from_this().lock(), false);
}

}  // namespace engine::lua
