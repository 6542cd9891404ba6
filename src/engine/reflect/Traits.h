#pragma once
// Compile-time facts about C++ types that the binding and the templates need: which
// types are copied into script values, and how instances of a class are held.
//
// A value record opts in with SCRIPT_VALUE(Name) in its body (see hotfix/Hotfix.h); the
// engine's math types are listed here. Engine objects (derived from engine::Object) are
// held by handle. Other classes are shared through std::shared_ptr, unless they declare
// `using ScriptUnowned = void;` (process-wide services that outlive every machine).

#include <type_traits>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/reflect/TypeInfo.h"

namespace engine::reflect {

template <class T>
struct IsValueType : std::bool_constant<requires { typename T::ScriptValueTag; }> {};
template <>
struct IsValueType<Vector2> : std::true_type {};
template <>
struct IsValueType<Vector3> : std::true_type {};
template <>
struct IsValueType<Vector4> : std::true_type {};
template <>
struct IsValueType<Quaternion> : std::true_type {};
template <>
struct IsValueType<Color> : std::true_type {};
template <>
struct IsValueType<Rect> : std::true_type {};

template <class T>
inline constexpr bool kIsValueType = IsValueType<std::remove_cv_t<T>>::value;

template <class T>
inline constexpr bool kIsEngineObject = std::is_base_of_v<Object, T>;

template <class T>
constexpr Holding HoldingOf() {
  if constexpr (std::is_enum_v<T>) {
    return Holding::Enum;
  } else if constexpr (kIsEngineObject<T>) {
    return Holding::Handle;
  } else if constexpr (kIsValueType<T>) {
    return Holding::Value;
  } else if constexpr (requires { typename T::ScriptUnowned; }) {
    return Holding::Unowned;
  } else {
    return Holding::Shared;
  }
}

}  // namespace engine::reflect
