#pragma once
// What a header needs to declare the script form of its own types (a specialisation of
// lua::Stack next to the type, see Stack.h) without the binding: the declarations, no
// Lua header. The conversions' bodies go in the type's .cpp, or stay templates here.

#include "engine/reflect/TypeDesc.h"

struct lua_State;

namespace engine::lua {

using reflect::TypeDesc;

template <class T, class Enable = void>
struct Stack;

struct Failure;

}  // namespace engine::lua
