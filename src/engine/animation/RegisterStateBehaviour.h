#pragma once
// Registers a host state behaviour class under its script name, and with the class
// registry, which sets its fields by name from the controller's data. Call it from the
// library's script-class registration, like reflect::Register.

#include <type_traits>

#include "engine/animation/StateBehaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

template <class T>
void RegisterStateBehaviour() {
  static_assert(std::is_base_of_v<StateBehaviour, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>);
  const reflect::TypeInfo& type = reflect::Register<T>();
  detail::AddHostStateBehaviour(type.name, [&type](const reflect::ValueMap& fields, std::string& error) {
    auto made = std::make_shared<T>();
    T* self = made.get();
    return detail::MakeHostStateBehaviour(type, fields, error, std::move(made), self);
  });
}

}  // namespace engine
