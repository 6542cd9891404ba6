#pragma once
// The layout of every host value that the binding gives to Lua (a full userdata), and the
// runtime calls that create and read them. Each box starts with its registered type id
// and a magic word, read together as one 64-bit word, so the common type check is one
// integer compare; a foreign userdata (a file handle, say) never passes it.
//
//   HandleBox     engine objects, by handle (never a raw pointer)
//   PointerBox    shared host records (owner set) and process-wide services (no owner)
//   ValueBox<T>   copied values: vectors, colours, value records
//   ViewBox       views of host lists, maps, byte arrays, events and callables (Views.h)

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace engine::lua {

inline constexpr uint32_t kBoxMagic = 0x1F0B3A7Du;

struct Box {
  reflect::TypeId type;
  uint32_t magic;
};
static_assert(sizeof(Box) == 8);

// The header word of a box of `type`.
constexpr uint64_t BoxWord(reflect::TypeId type) { return (uint64_t(kBoxMagic) << 32) | type; }

inline uint64_t HeaderOf(const void* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The box at `idx`, or null when the value is not one of ours.
inline Box* ToBox(lua_State* L, int idx) {
  void* p = lua_touserdata(L, idx);
  if (!p || lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
  if (lua_rawlen(L, idx) < sizeof(Box)) return nullptr;
  Box* b = static_cast<Box*>(p);
  return b->magic == kBoxMagic ? b : nullptr;
}

struct HandleBox : Box {
  ObjectId id;
};

struct PointerBox : Box {
  void* ptr;                     // points to an instance of `type`
  std::shared_ptr<void> owner;   // empty for process-wide services
};

template <class T>
struct ValueBox : Box {
  T value;
};

// Why a conversion failed, for the binding's error message.
struct Failure {
  std::string message;
};

// ---- runtime, per machine (Binding.cpp) ----

// Pushes the engine object (nil for null): the same object always gives the same Lua value.
// `staticType` is the registered type to use when the object's own type is not registered.
void PushObject(lua_State* L, const Object* object, reflect::TypeId staticType);
// Pushes a host record or service (nil for null); the same pointer gives the same value.
void PushPointer(lua_State* L, void* ptr, reflect::TypeId type, std::shared_ptr<void> owner);
// Allocates a value box for `type` of `size` bytes with its header set; the caller
// constructs the value and then calls FinishValueBox, which sets the metatable.
void* NewValueBox(lua_State* L, size_t size);
void FinishValueBox(lua_State* L, reflect::TypeId type);

// The name of the value's type for messages: the full script name of a box's class
// ("Engine.GameObject"), else Lua's type name.
std::string TypeNameAt(lua_State* L, int idx);
// The full script name of a type ("Engine.GameObject"), or "?".
const char* TypeName(reflect::TypeId type);
// "Engine.GameObject was destroyed".
std::string DestroyedMessage(reflect::TypeId type);

// The object at `idx` as a pointer to `decl` (its class or a base of it), or null with
// `f` set: not an object of that class, or destroyed.
void* SelfFor(lua_State* L, int idx, const reflect::TypeInfo& decl, Failure& f);
// The same without a message (the fast path of field access); SelfFor tells why.
void* ResolveSelf(lua_State* L, int idx, const reflect::TypeInfo& decl);

// True when the object's class is `base` or derives from it.
bool IsA(reflect::TypeId type, reflect::TypeId base);

}  // namespace engine::lua
