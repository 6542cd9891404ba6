#pragma once
// Small integer ids for the C++ types that the script binding and the object templates
// know. An id is handed out the first time a type asks for one and never changes for the
// life of the process; 0 means "no type". Ids index the registry's type table, so a
// bound object carries its type as one integer and a type check is an integer compare.

#include <cstdint>
#include <type_traits>

namespace engine::reflect {

using TypeId = uint32_t;

namespace detail {
TypeId NextTypeId();
}  // namespace detail

// The id of T once it was handed out (0 before). Hot paths read this directly; it is set
// no later than T's registration.
template <class T>
struct TypeTag {
  static inline TypeId id = 0;
};

template <class T>
TypeId TypeIdOf() {
  using U = std::remove_cv_t<T>;
  TypeId& id = TypeTag<U>::id;
  if (id == 0) id = detail::NextTypeId();
  return id;
}

}  // namespace engine::reflect
