// Builds, per machine, the Lua side of every registered type from the registry: the class
// table (statics, static properties, constants, nested types, the constructor as its
// call) placed at its script name, and the metatable of its values (methods and
// accessors, own and inherited, copied into one members table; metamethods).
//
// Method lookups stay in Lua's own table code where they can: a class with neither
// fields nor properties indexes its members table directly; otherwise __index is one C
// function that finds a method (returned) or an accessor (read at once) in that table.
// Every closure is made here once, never per call.

#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/lua/BindingState.h"
#include "engine/lua/Containers.h"
#include "engine/lua/Invoke.h"
#include "engine/reflect/Registry.h"

namespace engine::lua {

using reflect::Accessor;
using reflect::Holding;
using reflect::Member;
using reflect::MemberKind;
using reflect::Registry;
using reflect::TypeId;
using reflect::TypeInfo;

int NewByteArray(lua_State* L);

namespace {

// Pushes the closure of a member: its only overload directly, else the overload chooser.
void PushMember(lua_State* L, const Member& m) {
  if (m.overloads.size() == 1) {
    lua_pushlightuserdata(L, m.overloads.front().get());
    lua_pushcclosure(L, m.overloads.front()->direct, 1);
  } else {
    lua_pushlightuserdata(L, const_cast<Member*>(&m));
    lua_pushcclosure(L, CallOverloads, 1);
  }
}

// ---- instances ----

// Raises the error of a failed read or write of `a` on the object at 1.
[[gnu::noinline]] int AccessError(lua_State* L, const Accessor& a, const char* verb) {
  {
    Failure f;
    std::string text;
    if (!SelfFor(L, 1, *a.owner, f)) {
      text = fmt::format("{} ({} '{}')", f.message, verb, a.name);
    } else {
      text = fmt::format("{} '{}' of {}: {}", verb, a.name, a.owner->fullName, lua_tostring(L, -1));
    }
    PushError(L, text);
  }
  return lua_error(L);
}

// __index(obj, key) of classes with fields or properties: a method is returned, an
// accessor read at once.
int InstanceIndex(lua_State* L) {
  // The key is on top: the lookup replaces it.
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TLIGHTUSERDATA) return 1;  // a method, or nil
  const auto* a = static_cast<const Accessor*>(lua_touserdata(L, -1));
  void* self = ResolveSelf(L, 1, *a->owner);
  if (!self || a->luaGet(L, *a, self, 1) < 0) [[unlikely]] return AccessError(L, *a, "reading");
  return 1;
}

[[gnu::noinline]] int UnknownField(lua_State* L) {
  {
    lua_pushvalue(L, lua_upvalueindex(2));
    const char* cls = lua_tostring(L, -1);
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : luaL_typename(L, 2);
    PushError(L, fmt::format("cannot set '{}': {} has no field or property of that name", key, cls));
  }
  return lua_error(L);
}

[[gnu::noinline]] int ReadOnly(lua_State* L, const Accessor& a) {
  PushError(L, fmt::format("'{}' of {} is read-only", a.name, a.owner->fullName));
  return lua_error(L);
}

int InstanceNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TLIGHTUSERDATA) [[unlikely]] return UnknownField(L);
  const auto* a = static_cast<const Accessor*>(lua_touserdata(L, -1));
  if (!a->luaSet) [[unlikely]] return ReadOnly(L, *a);
  void* self = ResolveSelf(L, 1, *a->owner);
  if (!self || a->luaSet(L, *a, self, 3) < 0) [[unlikely]] return AccessError(L, *a, "setting");
  return 0;
}

// List-like classes: an integer key goes to the class's indexer (upvalue 2 or 3: the
// TypeInfo that has it), any other key to the members as above.
[[gnu::noinline]] int IndexerFailed(lua_State* L) {
  {
    std::string message = lua_tostring(L, -1);
    lua_pop(L, 1);
    PushError(L, message);
  }
  return lua_error(L);
}

int IndexedIndex(lua_State* L) {
  if (lua_type(L, 2) == LUA_TNUMBER) {
    const auto* t = static_cast<const TypeInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
    int n = t->indexGet(L);
    return n < 0 ? IndexerFailed(L) : n;
  }
  return InstanceIndex(L);
}

int IndexedNewIndex(lua_State* L) {
  if (lua_type(L, 2) == LUA_TNUMBER) {
    const auto* t = static_cast<const TypeInfo*>(lua_touserdata(L, lua_upvalueindex(3)));
    int n = t->indexSet(L);
    return n < 0 ? IndexerFailed(L) : n;
  }
  return InstanceNewIndex(L);
}

int IndexedLen(lua_State* L) {
  const auto* t = static_cast<const TypeInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
  int n = t->indexCount(L);
  return n < 0 ? IndexerFailed(L) : n;
}

int PointerGc(lua_State* L) {
  auto* b = static_cast<PointerBox*>(lua_touserdata(L, 1));
  // Host objects are released at the next tick, never inside the collector.
  if (b->owner) StateOf(L).pendingRelease.push_back(std::move(b->owner));
  b->~PointerBox();
  return 0;
}

int ObjectToString(lua_State* L) {
  Box* b = ToBox(L, 1);
  if (!b) return luaL_tolstring(L, 1, nullptr), 1;
  const TypeInfo* t = Registry::Get().ById(b->type);
  const char* cls = t ? t->name.c_str() : "?";
  if (t && t->holding == Holding::Handle) {
    Object* o = Object::Resolve(static_cast<HandleBox*>(b)->id);
    if (!o) {
      lua_pushfstring(L, "%s (destroyed)", cls);
    } else {
      lua_pushfstring(L, "%s '%s'", cls, o->Name().c_str());
    }
    return 1;
  }
  lua_pushfstring(L, "%s: %p", cls, lua_touserdata(L, 1));
  return 1;
}

// ---- class tables ----

int StaticIndexImpl(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TLIGHTUSERDATA) return 1;
  const auto* a = static_cast<const Accessor*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (a->luaGet(L, *a, nullptr, 0) < 0) {
    std::string message = lua_tostring(L, -1);
    lua_pop(L, 1);
    return PushError(L, fmt::format("reading '{}' of {}: {}", a->name, a->owner->fullName, message));
  }
  return 1;
}

int StaticIndex(lua_State* L) {
  int r = StaticIndexImpl(L);
  return r < 0 ? lua_error(L) : r;
}

int StaticNewIndexImpl(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TLIGHTUSERDATA) {
    lua_pushvalue(L, lua_upvalueindex(2));
    const char* cls = lua_tostring(L, -1);
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : luaL_typename(L, 2);
    return PushError(L, fmt::format("cannot set '{}': {} has no static field or property of that name", key, cls));
  }
  const auto* a = static_cast<const Accessor*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (!a->writable || !a->luaSet) return PushError(L, fmt::format("'{}' of {} is read-only", a->name, a->owner->fullName));
  if (a->luaSet(L, *a, nullptr, 3) < 0) {
    std::string message = lua_tostring(L, -1);
    lua_pop(L, 1);
    return PushError(L, fmt::format("setting '{}' of {}: {}", a->name, a->owner->fullName, message));
  }
  return 0;
}

int StaticNewIndex(lua_State* L) {
  int r = StaticNewIndexImpl(L);
  return r < 0 ? lua_error(L) : r;
}

int ClassToString(lua_State* L) {
  lua_getmetatable(L, 1);
  lua_getfield(L, -1, "__name");
  lua_pushfstring(L, "class %s", lua_tostring(L, -1));
  return 1;
}

int NoConstructor(lua_State* L) {
  lua_getmetatable(L, 1);
  lua_getfield(L, -1, "__name");
  return luaL_error(L, "%s cannot be constructed from scripts", lua_tostring(L, -1));
}

// The classes from the most basic to `t`, so that derived members override inherited ones.
std::vector<const TypeInfo*> Chain(const TypeInfo& t) {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* c = &t; c; c = c->base) chain.insert(chain.begin(), c);
  return chain;
}

void EnsureSlots(BindingState& st, TypeId id) {
  if (st.metatables.size() <= id) {
    st.metatables.resize(id + 1, LUA_NOREF);
    st.classTables.resize(id + 1, LUA_NOREF);
  }
}

// Leaves the instance metatable on the stack.
void BuildInstanceMetatable(lua_State* L, const TypeInfo& t) {
  if (t.holding == Holding::View) {
    BuildViewMetatable(L, t.id);
    return;
  }
  lua_newtable(L);  // metatable
  lua_pushstring(L, t.fullName.c_str());
  lua_setfield(L, -2, "__name");

  const std::vector<const TypeInfo*> chain = Chain(t);
  lua_newtable(L);  // members (methods and readable accessors)
  lua_newtable(L);  // setters
  for (const TypeInfo* c : chain) {
    for (const auto& m : c->members) {
      if (m->kind != MemberKind::Method || m->overloads.empty()) continue;
      PushMember(L, *m);
      lua_setfield(L, -3, m->name.c_str());
    }
    for (const auto& a : c->accessors) {
      if (a->isStatic) continue;
      lua_pushlightuserdata(L, a.get());
      lua_setfield(L, -3, a->name.c_str());
      lua_pushlightuserdata(L, a.get());
      lua_setfield(L, -2, a->name.c_str());
    }
  }
  // The nearest class of the chain with an indexer.
  const TypeInfo* indexed = nullptr;
  for (const TypeInfo* c : chain) {
    if (c->indexGet) indexed = c;
  }
  // metatable, members, setters; the class's name for messages
  lua_pushstring(L, t.fullName.c_str());
  if (indexed) {
    lua_pushlightuserdata(L, const_cast<TypeInfo*>(indexed));
    lua_pushcclosure(L, IndexedNewIndex, 3);
  } else {
    lua_pushcclosure(L, InstanceNewIndex, 2);
  }
  lua_setfield(L, -3, "__newindex");
  if (indexed) {
    lua_pushlightuserdata(L, const_cast<TypeInfo*>(indexed));
    lua_pushcclosure(L, IndexedIndex, 2);
  } else if (t.HasInstanceAccessors()) {
    lua_pushcclosure(L, InstanceIndex, 1);
  }
  lua_setfield(L, -2, "__index");
  if (indexed) {
    lua_pushlightuserdata(L, const_cast<TypeInfo*>(indexed));
    lua_pushcclosure(L, IndexedLen, 1);
    lua_setfield(L, -2, "__len");
  }

  bool hasToString = false;
  for (const TypeInfo* c : chain) {
    for (const auto& m : c->members) {
      if (m->kind != MemberKind::Meta || m->overloads.empty()) continue;
      hasToString = hasToString || m->name == "__tostring";
      PushMember(L, *m);
      lua_setfield(L, -2, m->name.c_str());
    }
  }
  if (!hasToString) {
    lua_pushcfunction(L, ObjectToString);
    lua_setfield(L, -2, "__tostring");
  }
  if (t.holding == Holding::Shared || t.holding == Holding::Unowned || t.holding == Holding::Static) {
    lua_pushcfunction(L, PointerGc);
    lua_setfield(L, -2, "__gc");
  }
  if (t.holding == Holding::Value && t.valueGc) {
    lua_pushcfunction(L, t.valueGc);
    lua_setfield(L, -2, "__gc");
  }
}

void BuildClassTable(lua_State* L, const TypeInfo& t) {
  lua_newtable(L);  // class table
  lua_newtable(L);  // its metatable
  lua_pushstring(L, t.fullName.c_str());
  lua_setfield(L, -2, "__name");
  lua_pushcfunction(L, ClassToString);
  lua_setfield(L, -2, "__tostring");
  // Statics (inherited ones too) and constants go into the table itself.
  const std::vector<const TypeInfo*> chain = Chain(t);
  lua_newtable(L);  // static getters
  lua_newtable(L);  // static setters
  for (const TypeInfo* c : chain) {
    for (const auto& m : c->members) {
      if (m->kind != MemberKind::Static || m->overloads.empty()) continue;
      PushMember(L, *m);
      lua_setfield(L, -5, m->name.c_str());
    }
    for (const auto& a : c->accessors) {
      if (!a->isStatic) continue;
      lua_pushlightuserdata(L, a.get());
      lua_setfield(L, -3, a->name.c_str());
      lua_pushlightuserdata(L, a.get());
      lua_setfield(L, -2, a->name.c_str());
    }
    for (const auto& [name, value] : c->constants) {
      Stack<reflect::Value>::Push(L, value);
      lua_setfield(L, -5, name.c_str());
    }
  }
  // class, meta, getters, setters; the class's name for messages
  lua_pushstring(L, t.fullName.c_str());
  lua_pushcclosure(L, StaticNewIndex, 2);
  lua_setfield(L, -3, "__newindex");
  lua_pushcclosure(L, StaticIndex, 1);
  lua_setfield(L, -2, "__index");
  const Member* ctor = t.FindOwnMember("ctor");
  if (ctor && ctor->kind == MemberKind::Constructor && !ctor->overloads.empty()) {
    PushMember(L, *ctor);
  } else if (t.holding == Holding::View && t.id == reflect::TypeIdOf<ByteArrayView>()) {
    lua_pushcfunction(L, NewByteArray);
  } else {
    lua_pushcfunction(L, NoConstructor);
  }
  lua_setfield(L, -2, "__call");
  lua_setmetatable(L, -2);
}

// Stores the value on top of the stack at `ns`.`name` ("Engine.Types", "Int32"), creating
// tables on the way; an outer class table found on the way takes nested types as fields.
void PlaceAt(lua_State* L, const std::string& ns, const std::string& name) {
  lua_pushglobaltable(L);
  size_t start = 0;
  while (start < ns.size()) {
    size_t dot = ns.find('.', start);
    std::string part = ns.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    lua_pushstring(L, part.c_str());
    if (lua_rawget(L, -2) != LUA_TTABLE) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushstring(L, part.c_str());
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
    }
    lua_remove(L, -2);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  lua_pushstring(L, name.c_str());
  lua_pushvalue(L, -3);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void Build(lua_State* L, const TypeInfo& t) {
  BindingState& st = StateOf(L);
  EnsureSlots(st, t.id);
  if (st.classTables[t.id] != LUA_NOREF) return;
  if (t.outer) Build(L, *t.outer);  // the outer class table holds this one
  if (t.base) Build(L, *t.base);

  // The class table first, so that a type that refers to itself finds it.
  BuildClassTable(L, t);
  lua_pushvalue(L, -1);
  st.classTables[t.id] = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_rawgeti(L, LUA_REGISTRYINDEX, st.typeTableRef);
  lua_pushvalue(L, -2);
  lua_pushlightuserdata(L, const_cast<TypeInfo*>(&t));
  lua_rawset(L, -3);
  lua_pop(L, 1);
  PlaceAt(L, t.ns, t.name);
  lua_pop(L, 1);

  if (t.holding != Holding::Builtin && t.holding != Holding::Enum && t.holding != Holding::Static) {
    BuildInstanceMetatable(L, t);
    st.metatables[t.id] = luaL_ref(L, LUA_REGISTRYINDEX);
  }
}

}  // namespace

void PushMetatable(lua_State* L, TypeId type) {
  BindingState& st = StateOf(L);
  if (type >= st.metatables.size() || st.metatables[type] == LUA_NOREF) {
    if (const TypeInfo* t = Registry::Get().ById(type); t && t->registered) Build(L, *t);
    EnsureSlots(st, type);
    if (st.metatables[type] == LUA_NOREF) {
      // Not a registered class: a bare metatable that names it.
      lua_newtable(L);
      lua_pushstring(L, TypeName(type));
      lua_setfield(L, -2, "__name");
      st.metatables[type] = luaL_ref(L, LUA_REGISTRYINDEX);
    }
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, st.metatables[type]);
}

void PushClassTable(lua_State* L, TypeId type) {
  BindingState& st = StateOf(L);
  const TypeInfo* t = Registry::Get().ById(type);
  if (!t || !t->registered) {
    lua_pushnil(L);
    return;
  }
  Build(L, *t);
  lua_rawgeti(L, LUA_REGISTRYINDEX, st.classTables[type]);
}

void BuildClassTables(lua_State* L) {
  const Registry& r = Registry::Get();
  for (const TypeInfo* t : r.All()) Build(L, *t);
  StateOf(L).builtVersion = r.Version();
}

}  // namespace engine::lua
