#pragma once
// Type descriptors of composed types: lists, dictionaries, the host's actions and the
// bus's callbacks over element and parameter types given at run time. Each composition
// is made once and published in the binding registry under Engine.Types
// ("List<Int32>", "Dictionary<String, Engine.GameObject>", "Callback<Int32, String>"),
// so that scripts hold and pass it like any other type descriptor (a class table) and
// two equal compositions are the same descriptor. Main thread only.

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/reflect/Registry.h"
#include "engine/reflect/TypeInfo.h"

namespace luahost {

using engine::reflect::TypeInfo;

enum class GenericKind : unsigned char { List, Dictionary, Action, Callback };

struct GenericType {
  GenericKind kind;
  std::vector<const TypeInfo*> args;  // element; key and value; parameters
};

// The descriptor of `kind` over `args` (none of them null), made on first use.
const TypeInfo& MakeGenericType(GenericKind kind, const std::vector<const TypeInfo*>& args);
// The composition of a descriptor made by MakeGenericType, or null for any other type.
const GenericType* GenericTypeOf(const TypeInfo* type);
// True for Action and Callback descriptors.
bool IsCallableType(const TypeInfo* type);
// How scripts and messages name a type: "Int32" for the built-in types, the full script
// name ("Engine.GameObject") for classes, "List<Int32>" for compositions.
std::string TypeDisplayName(const TypeInfo* type);

// The registered descriptor of a C++ parameter type: the built-in number, string and
// boolean types, registered classes and enumerations, by value, pointer or shared pointer.
// Throws std::invalid_argument for a type that is not registered.
template <class T>
const TypeInfo& TypeInfoOf();

// The bus's callable type with these C++ parameter types.
template <class... T>
const TypeInfo& CallbackTypeOf() {
  return MakeGenericType(GenericKind::Callback, {&TypeInfoOf<T>()...});
}

namespace detail {
template <class T>
struct Pointee {
  using type = T;
};
template <class T>
struct Pointee<T*> {
  using type = T;
};
template <class T>
struct Pointee<std::shared_ptr<T>> {
  using type = T;
};
const TypeInfo& Registered(const TypeInfo* type, const char* cppName);
}  // namespace detail

template <class T>
const TypeInfo& TypeInfoOf() {
  using U = std::remove_cv_t<typename detail::Pointee<std::remove_cvref_t<T>>::type>;
  return detail::Registered(engine::reflect::Registry::Get().Of<U>(), typeid(U).name());
}

}  // namespace luahost
