#pragma once
// Script conversion of engine objects that the host shares through std::shared_ptr (the
// assets: textures, materials, audio mixers). Like every engine object they cross to Lua
// by handle, so a script never keeps an asset alive and a freed one reads as destroyed;
// coming back, the handle becomes a share of the host's own pointer again, through the
// asset's enable_shared_from_this. An asset the host does not share (not made by
// make_shared) cannot be passed where a shared pointer is wanted: a clear error.
//
// Each asset class declares its conversion right after the class, before any use:
//   namespace engine::lua {
//   template <> struct Stack<std::shared_ptr<Material>> : SharedObjectStack<Material> {};
//   }

#include <memory>

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/lua/Stack.h"

namespace engine::lua {

template <class T>
struct SharedObjectStack {
  static_assert(reflect::kIsEngineObject<T>);
  static void Push(lua_State* L, const std::shared_ptr<T>& p) { PushObject(L, p.get(), reflect::TypeTag<T>::id); }
  static bool Get(lua_State* L, int idx, std::shared_ptr<T>& out, Failure& f) {
    T* raw = nullptr;
    if (!GetClassPointer<T>(L, idx, raw, f, true)) return false;
    if (!raw) {
      out.reset();
      return true;
    }
    auto shared = raw->weak_from_this().lock();
    if (!shared) {
      f.message = fmt::format("{} '{}' is not shared with the host", ClassName<T>(), raw->Name());
      return false;
    }
    out = std::static_pointer_cast<T>(std::move(shared));
    return true;
  }
  static int Score(lua_State* L, int idx) { return ScoreClass<T>(L, idx, true); }
  static TypeDesc Describe() { return {TypeDesc::Kind::Class, {}, &typeid(T), true}; }
};

}  // namespace engine::lua
