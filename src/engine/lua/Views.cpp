// Views of host containers, events and callables: creation, resolution through their
// owner, and their Lua metatables (see Containers.h for what scripts can do with them).

#include <string>

#include <fmt/format.h>

#include "engine/lua/BindingState.h"
#include "engine/lua/Containers.h"
#include "engine/reflect/Registry.h"

namespace engine::lua {

using reflect::TypeId;
using reflect::TypeIdOf;

namespace {

ViewBox* NewView(lua_State* L, TypeId viewType, const void* ops, int userValues) {
  auto* v = static_cast<ViewBox*>(lua_newuserdatauv(L, sizeof(ViewBox), userValues));
  new (v) ViewBox{};
  v->type = viewType;
  v->magic = kBoxMagic;
  v->ops = ops;
  return v;
}

void SetViewMetatable(lua_State* L, TypeId viewType) {
  PushMetatable(L, viewType);
  lua_setmetatable(L, -2);
}

const char* KindName(TypeId type) {
  if (type == TypeIdOf<ListView>()) return "list";
  if (type == TypeIdOf<MapView>()) return "map";
  if (type == TypeIdOf<ByteArrayView>()) return "byte array";
  if (type == TypeIdOf<EventView>()) return "event";
  return "callable";
}

// The view at 1 and its container; -1 with an error pushed when it cannot be reached.
template <class Ops>
int Target(lua_State* L, TypeId type, ViewBox*& v, void*& c, const Ops*& ops) {
  v = ToView(L, 1, type);
  if (!v) return PushError(L, fmt::format("{} expected, got {}", TypeName(type), TypeNameAt(L, 1)));
  Failure f;
  c = ViewTarget(L, 1, v, f);
  if (!c) return PushError(L, f.message);
  ops = static_cast<const Ops*>(v->ops);
  return 0;
}

int ReadOnlyError(lua_State* L, TypeId type) { return PushError(L, fmt::format("this {} is read-only", KindName(type))); }

// ---- lists and byte arrays ----

// A 0-based index at `idx`, below `limit` (or equal to it when `inclusive`).
int Index(lua_State* L, int idx, size_t limit, bool inclusive, size_t& out) {
  int isnum = 0;
  lua_Integer i = lua_tointegerx(L, idx, &isnum);
  if (!isnum) return PushError(L, fmt::format("index expected, got {}", TypeNameAt(L, idx)));
  if (i < 0 || size_t(i) > limit || (!inclusive && size_t(i) == limit)) {
    return PushError(L, fmt::format("index {} is out of range (Count {})", i, limit));
  }
  out = size_t(i);
  return 0;
}

template <TypeId (*Kind)()>
int ListIndexImpl(lua_State* L) {
  if (lua_type(L, 2) == LUA_TSTRING) {
    const char* k = lua_tostring(L, 2);
    if (std::strcmp(k, "Count") == 0 || std::strcmp(k, "Length") == 0) {
      ViewBox* v;
      void* c;
      const ListOps* ops;
      if (Target(L, Kind(), v, c, ops) < 0) return -1;
      lua_pushinteger(L, lua_Integer(ops->count(c)));
      return 1;
    }
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
  }
  ViewBox* v;
  void* c;
  const ListOps* ops;
  if (Target(L, Kind(), v, c, ops) < 0) return -1;
  size_t i;
  if (Index(L, 2, ops->count(c), false, i) < 0) return -1;
  ops->get(L, c, i);
  return 1;
}

template <TypeId (*Kind)()>
int ListNewIndexImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const ListOps* ops;
  if (Target(L, Kind(), v, c, ops) < 0) return -1;
  if (v->readOnly) return ReadOnlyError(L, Kind());
  size_t i;
  if (Index(L, 2, ops->count(c), false, i) < 0) return -1;
  Failure f;
  if (!ops->set(L, c, i, 3, f)) return PushError(L, f.message);
  return 0;
}

TypeId ListKind() { return TypeIdOf<ListView>(); }
TypeId BytesKind() { return TypeIdOf<ByteArrayView>(); }

template <TypeId (*Kind)()>
int ListLenImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const ListOps* ops;
  if (Target(L, Kind(), v, c, ops) < 0) return -1;
  lua_pushinteger(L, lua_Integer(ops->count(c)));
  return 1;
}

template <TypeId (*Kind)()>
int ListAddImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const ListOps* ops;
  if (Target(L, Kind(), v, c, ops) < 0) return -1;
  if (v->readOnly) return ReadOnlyError(L, Kind());
  Failure f;
  if (!ops->insert(L, c, ops->count(c), 2, f)) return PushError(L, fmt::format("bad argument #1 to 'Add' ({})", f.message));
  return 0;
}

template <TypeId (*Kind)()>
int ListInsertImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const ListOps* ops;
  if (Target(L, Kind(), v, c, ops) < 0) return -1;
  if (v->readOnly) return ReadOnlyError(L, Kind());
  size_t i;
  if (Index(L, 2, ops->count(c), true, i) < 0) return -1;
  Failure f;
  if (!ops->insert(L, c, i, 3, f)) return PushError(L, fmt::format("bad argument #2 to 'Insert' ({})", f.message));
  return 0;
}

template <TypeId (*Kind)()>
int ListRemoveAtImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const ListOps* ops;
  if (Target(L, Kind(), v, c, ops) < 0) return -1;
  if (v->readOnly) return ReadOnlyError(L, Kind());
  size_t i;
  if (Index(L, 2, ops->count(c), false, i) < 0) return -1;
  ops->removeAt(c, i);
  return 0;
}

template <TypeId (*Kind)()>
int ListFind(lua_State* L, ViewBox*& v, void*& c, const ListOps*& ops, int64_t& at) {
  if (Target(L, Kind(), v, c, ops) < 0) return -1;
  at = ops->find(L, c, 2);
  if (at == -2) return PushError(L, "the elements of this list cannot be compared");
  return 0;
}

template <TypeId (*Kind)()>
int ListRemoveImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const ListOps* ops;
  int64_t at;
  if (ListFind<Kind>(L, v, c, ops, at) < 0) return -1;
  if (v->readOnly) return ReadOnlyError(L, Kind());
  if (at >= 0) ops->removeAt(c, size_t(at));
  lua_pushboolean(L, at >= 0);
  return 1;
}

template <TypeId (*Kind)()>
int ListContainsImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const ListOps* ops;
  int64_t at;
  if (ListFind<Kind>(L, v, c, ops, at) < 0) return -1;
  lua_pushboolean(L, at >= 0);
  return 1;
}

template <TypeId (*Kind)()>
int ListIndexOfImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const ListOps* ops;
  int64_t at;
  if (ListFind<Kind>(L, v, c, ops, at) < 0) return -1;
  lua_pushinteger(L, at);
  return 1;
}

template <TypeId (*Kind)()>
int ListClearImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const ListOps* ops;
  if (Target(L, Kind(), v, c, ops) < 0) return -1;
  if (v->readOnly) return ReadOnlyError(L, Kind());
  ops->clear(c);
  return 0;
}

template <TypeId (*Kind)()>
int ListToTableImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const ListOps* ops;
  if (Target(L, Kind(), v, c, ops) < 0) return -1;
  size_t n = ops->count(c);
  lua_createtable(L, int(n), 0);
  for (size_t i = 0; i < n; ++i) {
    ops->get(L, c, i);
    lua_rawseti(L, -2, lua_Integer(i + 1));
  }
  return 1;
}

// pairs(list): index (from 0) and element.
template <TypeId (*Kind)()>
int ListNextImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const ListOps* ops;
  if (Target(L, Kind(), v, c, ops) < 0) return -1;
  lua_Integer i = lua_type(L, 2) <= LUA_TNIL ? 0 : lua_tointeger(L, 2) + 1;
  if (i < 0 || size_t(i) >= ops->count(c)) return 0;
  lua_pushinteger(L, i);
  ops->get(L, c, size_t(i));
  return 2;
}

template <TypeId (*Kind)()>
int ListPairs(lua_State* L) {
  lua_pushcfunction(L, (Raising<ListNextImpl<Kind>>));
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

int BytesToStringImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const ListOps* ops;
  if (Target(L, BytesKind(), v, c, ops) < 0) return -1;
  const auto& bytes = *static_cast<const std::vector<uint8_t>*>(c);
  lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return 1;
}

// Engine.ByteArray(n) gives n zero bytes, Engine.ByteArray(b) a copy of bytes of any form
// (a Lua string, another byte array).
int BytesNewImpl(lua_State* L) {
  std::vector<uint8_t> bytes;
  if (lua_type(L, 2) == LUA_TNUMBER) {
    int isnum = 0;
    lua_Integer n = lua_tointegerx(L, 2, &isnum);
    if (!isnum || n < 0) return PushError(L, fmt::format("bad argument #1 to 'ByteArray' (a length of 0 or more expected, got {})", TypeNameAt(L, 2)));
    bytes.resize(size_t(n));
  } else {
    Failure f;
    std::span<const uint8_t> from;
    if (!BytesAt(L, 2, from, f, "a length or bytes")) return PushError(L, fmt::format("bad argument #1 to 'ByteArray' ({})", f.message));
    bytes.assign(from.begin(), from.end());
  }
  Stack<std::vector<uint8_t>>::Push(L, bytes);
  return 1;
}

int ListToStringImpl(lua_State* L) {
  ViewBox* v = ToView(L, 1, ListKind());
  if (!v) v = ToView(L, 1, BytesKind());
  if (!v) return PushError(L, fmt::format("{} expected, got {}", TypeName(ListKind()), TypeNameAt(L, 1)));
  Failure f;
  void* c = ViewTarget(L, 1, v, f);
  const auto* ops = static_cast<const ListOps*>(v->ops);
  std::string name = v->type == BytesKind() ? "ByteArray" : "List<" + reflect::Registry::Get().ScriptName(ops->element()) + ">";
  std::string text = c ? fmt::format("{} ({})", name, ops->count(c)) : fmt::format("{} ({})", name, f.message);
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// ---- maps ----

int MapIndexImpl(lua_State* L) {
  if (lua_type(L, 2) == LUA_TSTRING) {
    const char* k = lua_tostring(L, 2);
    if (std::strcmp(k, "Count") == 0) {
      ViewBox* v;
      void* c;
      const MapOps* ops;
      if (Target(L, TypeIdOf<MapView>(), v, c, ops) < 0) return -1;
      lua_pushinteger(L, lua_Integer(ops->count(c)));
      return 1;
    }
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
    lua_pop(L, 1);
  }
  ViewBox* v;
  void* c;
  const MapOps* ops;
  if (Target(L, TypeIdOf<MapView>(), v, c, ops) < 0) return -1;
  Failure f;
  if (!ops->get(L, c, 2, f)) return PushError(L, fmt::format("bad key ({})", f.message));
  return 1;
}

int MapNewIndexImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const MapOps* ops;
  if (Target(L, TypeIdOf<MapView>(), v, c, ops) < 0) return -1;
  if (v->readOnly) return ReadOnlyError(L, TypeIdOf<MapView>());
  Failure f;
  if (!ops->set(L, c, 2, 3, f)) return PushError(L, f.message);
  return 0;
}

int MapGetMethodImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const MapOps* ops;
  if (Target(L, TypeIdOf<MapView>(), v, c, ops) < 0) return -1;
  Failure f;
  if (!ops->get(L, c, 2, f)) return PushError(L, fmt::format("bad key ({})", f.message));
  return 1;
}

int MapContainsKeyImpl(lua_State* L) {
  if (MapGetMethodImpl(L) < 0) return -1;
  lua_pushboolean(L, lua_type(L, -1) != LUA_TNIL);
  return 1;
}

int MapRemoveImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const MapOps* ops;
  if (Target(L, TypeIdOf<MapView>(), v, c, ops) < 0) return -1;
  if (v->readOnly) return ReadOnlyError(L, TypeIdOf<MapView>());
  Failure f;
  bool removed = false;
  if (!ops->remove(L, c, 2, removed, f)) return PushError(L, fmt::format("bad key ({})", f.message));
  lua_pushboolean(L, removed);
  return 1;
}

int MapClearImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const MapOps* ops;
  if (Target(L, TypeIdOf<MapView>(), v, c, ops) < 0) return -1;
  if (v->readOnly) return ReadOnlyError(L, TypeIdOf<MapView>());
  ops->clear(c);
  return 0;
}

int MapLenImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const MapOps* ops;
  if (Target(L, TypeIdOf<MapView>(), v, c, ops) < 0) return -1;
  lua_pushinteger(L, lua_Integer(ops->count(c)));
  return 1;
}

int MapNextImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const MapOps* ops;
  if (Target(L, TypeIdOf<MapView>(), v, c, ops) < 0) return -1;
  return ops->next(L, c, 2);
}

int MapPairs(lua_State* L) {
  lua_pushcfunction(L, Raising<MapNextImpl>);
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

// ---- events ----

int EventIndexImpl(lua_State* L) {
  if (lua_type(L, 2) == LUA_TSTRING && std::strcmp(lua_tostring(L, 2), "Count") == 0) {
    ViewBox* v;
    void* c;
    const EventOps* ops;
    if (Target(L, TypeIdOf<EventView>(), v, c, ops) < 0) return -1;
    lua_pushinteger(L, lua_Integer(ops->count(c)));
    return 1;
  }
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  return 1;
}

int EventAddImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const EventOps* ops;
  if (Target(L, TypeIdOf<EventView>(), v, c, ops) < 0) return -1;
  Failure f;
  if (!ops->add(L, c, 2, f)) return PushError(L, fmt::format("bad argument #1 to 'Add' ({})", f.message));
  return 0;
}

int EventRemoveImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const EventOps* ops;
  if (Target(L, TypeIdOf<EventView>(), v, c, ops) < 0) return -1;
  lua_pushboolean(L, ops->remove(L, c, 2));
  return 1;
}

// ---- callables ----

int CallableCallImpl(lua_State* L) {
  ViewBox* v;
  void* c;
  const CallableOps* ops = nullptr;
  if (Target(L, TypeIdOf<CallableView>(), v, c, ops) < 0) return -1;
  int first = 2;
  return ops->call(L, c, first);
}

// ---- shared ----

int ViewGc(lua_State* L) {
  auto* v = static_cast<ViewBox*>(lua_touserdata(L, 1));
  if (v->owned) StateOf(L).pendingRelease.push_back(std::move(v->owned));
  v->~ViewBox();
  return 0;
}

int ViewEq(lua_State* L) {
  Box* a = ToBox(L, 1);
  Box* b = ToBox(L, 2);
  if (!a || !b || a->type != b->type) {
    lua_pushboolean(L, 0);
    return 1;
  }
  Failure f;
  void* ca = ViewTarget(L, 1, static_cast<ViewBox*>(a), f);
  void* cb = ViewTarget(L, 2, static_cast<ViewBox*>(b), f);
  lua_pushboolean(L, ca && ca == cb);
  return 1;
}

int EventToString(lua_State* L) {
  lua_pushliteral(L, "Event");
  return 1;
}

int CallableToString(lua_State* L) {
  lua_pushliteral(L, "host callable");
  return 1;
}

void SetFunctions(lua_State* L, const luaL_Reg* fns) {
  for (; fns->name; ++fns) {
    lua_pushcfunction(L, fns->func);
    lua_setfield(L, -2, fns->name);
  }
}

}  // namespace

void PushView(lua_State* L, TypeId viewType, const void* ops, void* direct, std::shared_ptr<void> owned, bool readOnly) {
  ViewBox* v = NewView(L, viewType, ops, 0);
  v->direct = direct;
  v->owned = std::move(owned);
  v->readOnly = readOnly;
  SetViewMetatable(L, viewType);
}

void PushLentView(lua_State* L, TypeId viewType, const void* ops, void* direct, std::weak_ptr<void> loan) {
  ViewBox* v = NewView(L, viewType, ops, 0);
  v->direct = direct;
  v->lent = std::move(loan);
  v->isLent = true;
  SetViewMetatable(L, viewType);
}

void PushMemberView(lua_State* L, TypeId viewType, const reflect::Accessor& member, int ownerIndex, bool readOnly) {
  ownerIndex = lua_absindex(L, ownerIndex);
  ViewBox* v = NewView(L, viewType, member.containerOps, 1);
  v->member = &member;
  v->readOnly = readOnly;
  SetViewMetatable(L, viewType);
  lua_pushvalue(L, ownerIndex);
  lua_setiuservalue(L, -2, 1);
}

ViewBox* ToView(lua_State* L, int idx, TypeId viewType) {
  Box* b = ToBox(L, idx);
  return b && b->type == viewType ? static_cast<ViewBox*>(b) : nullptr;
}

void* ViewTarget(lua_State* L, int idx, ViewBox* v, Failure& f) {
  if (v->isLent) {
    if (v->lent.expired()) {
      f.message = "this container was lent to a replacement for one call and is no longer valid";
      return nullptr;
    }
    return v->direct;
  }
  if (!v->member) return v->direct;
  lua_getiuservalue(L, idx, 1);
  void* self = SelfFor(L, -1, *v->member->owner, f);
  lua_pop(L, 1);
  if (!self) {
    f.message += fmt::format(" (using its '{}')", v->member->name);
    return nullptr;
  }
  return v->member->container(*v->member, self);
}

void BuildViewMetatable(lua_State* L, TypeId type) {
  // Leaves the metatable on the stack.
  lua_newtable(L);
  const reflect::TypeInfo* t = reflect::Registry::Get().ById(type);
  lua_pushstring(L, t ? t->fullName.c_str() : "Engine.View");
  lua_setfield(L, -2, "__name");
  lua_pushcfunction(L, ViewGc);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, ViewEq);
  lua_setfield(L, -2, "__eq");
  if (type == ListKind() || type == BytesKind()) {
    const bool bytes = type == BytesKind();
    lua_newtable(L);  // methods
    if (bytes) {
      const luaL_Reg methods[] = {{"ToString", Raising<BytesToStringImpl>}, {"ToTable", Raising<ListToTableImpl<BytesKind>>}, {nullptr, nullptr}};
      SetFunctions(L, methods);
    } else {
      const luaL_Reg methods[] = {{"Add", Raising<ListAddImpl<ListKind>>},
                                  {"Insert", Raising<ListInsertImpl<ListKind>>},
                                  {"Remove", Raising<ListRemoveImpl<ListKind>>},
                                  {"RemoveAt", Raising<ListRemoveAtImpl<ListKind>>},
                                  {"Clear", Raising<ListClearImpl<ListKind>>},
                                  {"Contains", Raising<ListContainsImpl<ListKind>>},
                                  {"IndexOf", Raising<ListIndexOfImpl<ListKind>>},
                                  {"ToTable", Raising<ListToTableImpl<ListKind>>},
                                  {nullptr, nullptr}};
      SetFunctions(L, methods);
    }
    lua_pushcclosure(L, bytes ? Raising<ListIndexImpl<BytesKind>> : Raising<ListIndexImpl<ListKind>>, 1);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, bytes ? Raising<ListNewIndexImpl<BytesKind>> : Raising<ListNewIndexImpl<ListKind>>);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, bytes ? Raising<ListLenImpl<BytesKind>> : Raising<ListLenImpl<ListKind>>);
    lua_setfield(L, -2, "__len");
    lua_pushcfunction(L, bytes ? ListPairs<BytesKind> : ListPairs<ListKind>);
    lua_setfield(L, -2, "__pairs");
    lua_pushcfunction(L, Raising<ListToStringImpl>);
    lua_setfield(L, -2, "__tostring");
  } else if (type == TypeIdOf<MapView>()) {
    lua_newtable(L);
    const luaL_Reg methods[] = {{"ContainsKey", Raising<MapContainsKeyImpl>},
                                {"Remove", Raising<MapRemoveImpl>},
                                {"Clear", Raising<MapClearImpl>},
                                {"Get", Raising<MapGetMethodImpl>},
                                {"Set", Raising<MapNewIndexImpl>},
                                {nullptr, nullptr}};
    SetFunctions(L, methods);
    lua_pushcclosure(L, Raising<MapIndexImpl>, 1);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, Raising<MapNewIndexImpl>);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, Raising<MapLenImpl>);
    lua_setfield(L, -2, "__len");
    lua_pushcfunction(L, MapPairs);
    lua_setfield(L, -2, "__pairs");
  } else if (type == TypeIdOf<EventView>()) {
    lua_newtable(L);
    const luaL_Reg methods[] = {{"Add", Raising<EventAddImpl>}, {"Remove", Raising<EventRemoveImpl>}, {nullptr, nullptr}};
    SetFunctions(L, methods);
    lua_pushcclosure(L, Raising<EventIndexImpl>, 1);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, EventToString);
    lua_setfield(L, -2, "__tostring");
  } else {
    lua_pushcfunction(L, Raising<CallableCallImpl>);
    lua_setfield(L, -2, "__call");
    lua_newtable(L);
    lua_pushcfunction(L, Raising<CallableCallImpl>);
    lua_setfield(L, -2, "Invoke");
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, CallableToString);
    lua_setfield(L, -2, "__tostring");
  }
}

// The constructor of Engine.ByteArray (used by the view type's registration).
int NewByteArray(lua_State* L) { return Raising<BytesNewImpl>(L); }

}  // namespace engine::lua
