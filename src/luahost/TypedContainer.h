#pragma once
// Host lists and maps made from type descriptors at run time (LuaHelper), with the view
// scripts see them through (Engine.List, Engine.Map, Engine.ByteArray).
//
// Elements of the built-in types live in the host containers that host methods take
// (std::vector<int32_t>, engine::OrderedMap<std::string, float>, bytes for Byte), so such
// a list can be handed to any host method that takes one. Elements of other types
// (engine objects, host records, enumerations, vectors and colours) are held as dynamic
// values and checked against the element type on every write; such containers serve the
// scripts and cannot be handed to host methods that take typed containers. Maps take
// String, Int32 or Int64 keys.

#include <lua.hpp>

#include <cstddef>
#include <memory>

#include "engine/lua/Containers.h"
#include "engine/lua/Stack.h"
#include "engine/reflect/TypeInfo.h"

namespace luahost {

struct TypedContainer {
  std::shared_ptr<void> container;
  const void* ops = nullptr;               // engine::lua::ListOps or MapOps
  engine::reflect::TypeId view = 0;        // the view type scripts see
  explicit operator bool() const { return container != nullptr; }

  // `count` elements of `item`'s default value (nil for objects). Throws
  // std::invalid_argument for an element type that no list can hold.
  static TypedContainer List(const engine::reflect::TypeInfo& item, size_t count);
  // An empty map. Throws std::invalid_argument for other key types than String, Int32 or
  // Int64, or a value type that no map can hold.
  static TypedContainer Dictionary(const engine::reflect::TypeInfo& key, const engine::reflect::TypeInfo& value);
};

}  // namespace luahost

template <>
struct engine::lua::Stack<luahost::TypedContainer> {
  static void Push(lua_State* L, const luahost::TypedContainer& c);
  static bool Get(lua_State* L, int idx, luahost::TypedContainer& out, Failure& f);
  static int Score(lua_State* L, int idx);
  static TypeDesc Describe() { return {TypeDesc::Kind::Any, "Container", nullptr, true}; }
};
