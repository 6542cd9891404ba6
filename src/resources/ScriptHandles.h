#pragma once
// How the resource classes' own C++ types cross into Lua, for their bindings and hotfix
// slots. Every header of this library whose methods take or give these types includes
// this one, so that each file sees the same conversions.
//
// - Bundles and assets are engine objects shared among the manager's caches, the loaders
//   and the callers. Scripts see them by handle, like every engine object (an unloaded
//   asset reads as destroyed). A script hands one back to the host (a hotfix replacement's
//   result or argument) only while the asset bundle manager still holds it, which is
//   or one of its operations still holds it (its caches, a downloaded bundle, a loader's
//   bundle or asset), which is where the host's shared ownership comes from; else it is
//   refused with a clear error.
// - A 128-bit content hash is its 32 lower-case hexadecimal digits.
// - An operation's current value (as a step sequence) is nil.
// - Downloaded bytes are an Engine.ByteArray (a copy); they cannot come back from Lua.

#include <cstdint>
#include <memory>
#include <span>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Object.h"
#include "engine/crypto/Hash128.h"
#include "engine/lua/Containers.h"
#include "engine/lua/Stack.h"

namespace AssetBundles {

// The shared ownership of a bundle or asset that the asset bundle manager or one of its
// operations holds, or null.
std::shared_ptr<engine::Object> SharedFromManager(engine::Object* object);

}  // namespace AssetBundles

namespace engine::lua {

namespace resources_detail {

template <class T>
struct SharedObjectStack {
  static void Push(lua_State* L, const std::shared_ptr<T>& p) { PushClassPointer<T>(L, p.get()); }
  static bool Get(lua_State* L, int idx, std::shared_ptr<T>& out, Failure& f) {
    T* raw = nullptr;
    if (!GetClassPointer<T>(L, idx, raw, f, true)) return false;
    if (!raw) {
      out.reset();
      return true;
    }
    std::shared_ptr<engine::Object> owner = AssetBundles::SharedFromManager(raw);
    if (!owner) {
      f.message = "the object is not held by the asset bundle manager or its operations; only their bundles and assets can be given back";
      return false;
    }
    out = std::shared_ptr<T>(std::move(owner), raw);
    return true;
  }
  static int Score(lua_State* L, int idx) { return ScoreClass<T>(L, idx, true); }
  static TypeDesc Describe() { return Stack<T*>::Describe(); }
};

}  // namespace resources_detail

template <>
struct Stack<std::shared_ptr<engine::Object>> : resources_detail::SharedObjectStack<engine::Object> {};
template <>
struct Stack<std::shared_ptr<engine::AssetBundle>> : resources_detail::SharedObjectStack<engine::AssetBundle> {};
template <>
struct Stack<std::shared_ptr<engine::SpriteAtlas>> : resources_detail::SharedObjectStack<engine::SpriteAtlas> {};

// An operation's current value as a step sequence: always nothing.
template <>
struct Stack<std::nullptr_t> {
  static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
  static bool Get(lua_State*, int, std::nullptr_t& out, Failure&) {
    out = nullptr;
    return true;
  }
  static int Score(lua_State*, int) { return 1; }
  static TypeDesc Describe() { return {TypeDesc::Kind::Void, "nil", nullptr}; }
};

template <>
struct Stack<engine::Hash128> {
  static void Push(lua_State* L, const engine::Hash128& h) { Stack<std::string>::Push(L, h.ToString()); }
  static bool Get(lua_State* L, int idx, engine::Hash128& out, Failure& f) {
    std::string_view hex;
    if (!StringStackBase::View(L, idx, hex, f)) return false;
    std::optional<engine::Hash128> parsed = engine::Hash128::Parse(hex);
    if (!parsed) {
      f.message = "a content hash is 32 hexadecimal digits";
      return false;
    }
    out = *parsed;
    return true;
  }
  static int Score(lua_State* L, int idx) { return StringStackBase::Score(L, idx); }
  static TypeDesc Describe() { return StringStackBase::Describe(); }
};

template <>
struct Stack<std::span<const uint8_t>> {
  static void Push(lua_State* L, std::span<const uint8_t> s) {
    Stack<std::vector<uint8_t>>::Push(L, std::vector<uint8_t>(s.begin(), s.end()));
  }
  static bool Get(lua_State*, int, std::span<const uint8_t>&, Failure& f) {
    f.message = "downloaded bytes cannot be given back from a script";
    return false;
  }
  static int Score(lua_State*, int) { return 0; }
  static TypeDesc Describe() { return Stack<std::vector<uint8_t>>::Describe(); }
};

}  // namespace engine::lua
