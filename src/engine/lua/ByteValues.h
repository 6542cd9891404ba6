#pragma once
// Byte values: the forms in which scripts hold bytes. A Lua string, an Engine.ByteArray (a
// view of host bytes, std::vector<uint8_t>) and an instance of a byte-array class (one
// registered with ClassBuilder::Bytes by the library that owns it, such as the buffer
// pool's CustomDataStruct.ByteArray) are all bytes to a parameter that takes bytes:
//
//   - a by-value byte parameter (std::vector<uint8_t>) copies any of them;
//   - a parameter of a byte-array class that only reads it (const T&, std::shared_ptr<T>)
//     takes an instance of its class as itself, so a pooled array keeps its identity, and
//     any other form as a new instance holding a copy;
//   - a parameter that writes into its bytes (T&, std::vector<uint8_t>&) takes only its own
//     form: writes into a copy would be lost.
//
// Stack.h, Containers.h and Invoke.h call these on their slow paths only: a value of the
// parameter's own type never gets here.

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/lua/Box.h"
#include "engine/reflect/TypeId.h"

namespace engine::lua {

// The bytes of the byte value at `idx`, valid while that value stays on the stack
// unchanged. False with `f` set when it holds none (`expected` names what was wanted) or
// is a view whose owner is gone.
bool BytesAt(lua_State* L, int idx, std::span<const uint8_t>& out, Failure& f, std::string_view expected);
// True when the value at `idx` is a byte value (for overload scores; no message).
bool IsBytesAt(lua_State* L, int idx);

// A new instance of the byte-array class `type` holding a copy of the byte value at `idx`.
// Null when `type` is no byte-array class (`f` untouched: the caller's message stands), or
// with `f` set when the value holds no bytes or too many.
std::shared_ptr<void> CopyBytesAs(lua_State* L, int idx, reflect::TypeId type, Failure& f);
// CopyBytesAs, and the copy replaces the value at `idx`, so that the stack keeps it alive
// for the call. A pointer to the copy (as `type`), or null as CopyBytesAs.
void* ReplaceWithBytesCopy(lua_State* L, int idx, reflect::TypeId type, Failure& f);
// 1 when a parameter of class `type` takes the value at `idx` as a copy, else 0.
int ScoreBytesCopy(lua_State* L, int idx, reflect::TypeId type);

}  // namespace engine::lua
