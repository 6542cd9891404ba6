/*
 * Looks up members and accessors along a type's base chain and uses them to read, write and create
 * host objects by name, without a Lua machine. SetField and GetField share one path: Locate finds
 * the accessor and adjusts the object pointer, then the accessor's own function converts the
 * value. Failures come back as false or null, with a message if the caller passed a string for it.
 */
#include "engine/reflect/TypeInfo.h"

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"

namespace engine::reflect {

const Member* TypeInfo::FindOwnMember(std::string_view n) const {
  for (const auto& m : members) {
    if (m->name == n) return m.get();
  }
  return nullptr;
}

// A static and an instance accessor may share a name, so the flag is part of the match.
const Accessor* TypeInfo::FindOwnAccessor(std::string_view n, bool wantStatic) const {
  for (const auto& a : accessors) {
    if (a->name == n && a->isStatic == wantStatic) return a.get();
  }
  return nullptr;
}

// The nearest declaration wins, so a member of a derived class hides one of the same name in its
// base.
const Member* TypeInfo::FindMember(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    if (const Member* m = t->FindOwnMember(n)) return m;
  }
  return nullptr;
}

const Accessor* TypeInfo::FindAccessor(std::string_view n, bool wantStatic) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    if (const Accessor* a = t->FindOwnAccessor(n, wantStatic)) return a;
  }
  return nullptr;
}

// Comparing addresses is enough because the registry keeps one TypeInfo per type id.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    if (t == &other) return true;
  }
  return false;
}

bool TypeInfo::HasInstanceAccessors() const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const auto& a : t->accessors) {
      if (!a->isStatic) return true;
    }
  }
  return false;
}

Instance Instance::Of(Object& object) {
  const Registry& r = Registry::Get();
  // typeid on the reference gives the object's runtime class. If that class has no entry, or one
  // without fromObject, the object is presented as plain Object, and only Object's accessors can
  // be found on it.
  const TypeInfo* t = r.ByCpp(typeid(object));
  if (!t || !t->fromObject) t = r.ByCpp(typeid(Object));
  // An empty Instance tests false, and Locate reports it as having no object.
  if (!t || !t->fromObject) return {};
  return {t, t->fromObject(&object)};
}

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// The accessor and the instance as a pointer to its declaring class.
const Accessor* Locate(Instance target, std::string_view name, void*& self, std::string* error) {
  if (!target) {
    SetError(error, fmt::format("no object to access '{}' on", name));
    return nullptr;
  }
  const Accessor* a = target.type->FindAccessor(name);
  if (!a) {
    SetError(error, fmt::format("{} has no field or property named '{}'", target.type->fullName, name));
    return nullptr;
  }
  // The accessor may come from a base class, and its functions expect a pointer to the class that
  // declared it, not to the object's own type.
  self = Registry::Get().Upcast(target.ptr, *target.type, *a->owner);
  return a;
}

}  // namespace

bool SetField(Instance target, std::string_view name, const Value& value, std::string* error) {
  void* self = nullptr;
  const Accessor* a = Locate(target, name, self, error);
  if (!a) return false;
  // Two cases share this message: a read-only accessor, and a writable one whose type has no Value
  // form and so can be set only through the Lua path.
  if (!a->writable || !a->valueSet) {
    SetError(error, fmt::format("{} '{}' of {} cannot be set{}", a->kind == AccessorKind::Field ? "field" : "property", name,
                                target.type->fullName, a->writable ? " from a value" : ": it is read-only"));
    return false;
  }
  std::string why;
  if (!a->valueSet(*a, self, value, why)) {
    SetError(error, fmt::format("field '{}' of {}: {}", name, target.type->fullName, why));
    return false;
  }
  return true;
}

bool GetField(Instance target, std::string_view name, Value& out, std::string* error) {
  void* self = nullptr;
  const Accessor* a = Locate(target, name, self, error);
  if (!a) return false;
  if (!a->readable || !a->valueGet) {
    SetError(error, fmt::format("'{}' of {} cannot be read as a value", name, target.type->fullName));
    return false;
  }
  std::string why;
  if (!a->valueGet(*a, self, out, why)) {
    SetError(error, fmt::format("field '{}' of {}: {}", name, target.type->fullName, why));
    return false;
  }
  return true;
}

// The new component is handed to the game object as a unique_ptr, so the returned pointer does not
// own it and must not be deleted.
Component* AddComponent(GameObject& go, const TypeInfo& type, std::string* error) {
  if (!type.createComponent) {
    SetError(error, fmt::format("{} is not a component type that can be added by name", type.fullName));
    return nullptr;
  }
  return &go.AddComponent(type.createComponent());
}

}  // namespace engine::reflect
