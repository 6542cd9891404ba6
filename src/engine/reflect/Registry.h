#pragma once
// The process-wide table of script-visible types, filled by the registrations of each
// library (reflect::Register<T>(), see ClassBuilder.h) before a Lua machine starts.
// Lookups by id, by script name and by C++ type; the inheritance test used by every
// type check of the binding. Used from the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/reflect/TypeInfo.h"

namespace engine::reflect {

class Registry {
 public:
  static Registry& Get();

  // The entry for `id`, created empty on first use (registration fills it).
  TypeInfo& Declare(TypeId id, const std::type_info& cpp);
  // Makes a filled entry findable by name; called once per type by its registration.
  void Publish(TypeInfo& type);

  const TypeInfo* ById(TypeId id) const { return id < byId_.size() ? byId_[id].get() : nullptr; }
  // A full script name ("Engine.GameObject"), or a short one ("GameObject") that only one
  // registered type has.
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* ByCpp(const std::type_info& cpp) const;
  template <class T>
  const TypeInfo* Of() const { return ById(TypeTag<std::remove_cv_t<T>>::id); }

  // True when `type` is `base` or derives from it.
  bool IsA(TypeId type, TypeId base) const {
    if (type == base) return true;
    const TypeInfo* t = ById(type);
    for (t = t ? t->base : nullptr; t; t = t->base) {
      if (t->id == base) return true;
    }
    return false;
  }
  // Converts a pointer to an instance of `from` into a pointer to its base `to` (a base
  // of `from`, or `from` itself).
  void* Upcast(void* ptr, const TypeInfo& from, const TypeInfo& to) const;

  // Registered types in registration order.
  const std::vector<const TypeInfo*>& All() const { return order_; }
  // Changes whenever a type is published, so machines can bind late registrations.
  uint64_t Version() const { return version_; }

  // The script name of a described type: "Int32", "Engine.Vector3", "List<String>".
  std::string ScriptName(const TypeDesc& desc) const;

 private:
  Registry();
  std::vector<std::unique_ptr<TypeInfo>> byId_;
  std::vector<const TypeInfo*> order_;
  std::unordered_map<std::string, const TypeInfo*> byName_;
  std::unordered_map<std::string, std::vector<const TypeInfo*>> byShortName_;
  std::unordered_map<const std::type_info*, const TypeInfo*> byCpp_;
  uint64_t version_ = 0;
};

}  // namespace engine::reflect
