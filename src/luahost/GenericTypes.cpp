/*
 * Makes and looks up descriptors for composed types. MakeGenericType turns a kind and its argument
 * types into a key of type ids, and on a miss names, registers and records a new descriptor. Two
 * static maps hold the state: one finds a descriptor by its key, the other finds the composition
 * by descriptor address, which is what GenericTypeOf and IsCallableType rely on.
 */
#include "luahost/GenericTypes.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "engine/reflect/ClassBuilder.h"

namespace luahost {

namespace {

// Compositions have no C++ type of their own; the registry keys them under this one.
struct ComposedType {};

struct Entry {
  GenericType generic;
  const TypeInfo* type = nullptr;
};

using Key = std::pair<GenericKind, std::vector<engine::reflect::TypeId>>;

// Built on the first call, so it is ready even when called during static initialisation elsewhere.
std::map<Key, Entry>& Table() {
  static std::map<Key, Entry> table;
  return table;
}

std::map<const TypeInfo*, const GenericType*>& ByType() {
  static std::map<const TypeInfo*, const GenericType*> byType;
  return byType;
}

const char* KindName(GenericKind kind) {
  switch (kind) {
    case GenericKind::List: return "List";
    case GenericKind::Dictionary: return "Dictionary";
    case GenericKind::Action: return "Action";
    case GenericKind::Callback: return "Callback";
  }
  return "?";
}

}  // namespace

const TypeInfo& MakeGenericType(GenericKind kind, const std::vector<const TypeInfo*>& args) {
  // Argument order is part of the key, so a dictionary from A to B differs from one from B to A.
  Key key{kind, {}};
  for (const TypeInfo* a : args) {
    if (!a) throw std::invalid_argument(fmt::format("a {} type needs a type at every position", KindName(kind)));
    key.second.push_back(a->id);
  }
  auto it = Table().find(key);
  if (it != Table().end()) return *it->second.type;

  std::string name = KindName(kind);
  if (!args.empty()) {
    name += '<';
    for (size_t i = 0; i < args.size(); ++i) {
      if (i) name += ", ";
      name += TypeDisplayName(args[i]);
    }
    name += '>';
  }
  auto& registry = engine::reflect::Registry::Get();
  // Each composition takes a new id, since the C++ type given here is the same for all of them.
  TypeInfo& t = registry.Declare(engine::reflect::detail::NextTypeId(), typeid(ComposedType));
  t.name = name;
  t.ns = "Engine.Types";
  t.holding = engine::reflect::Holding::Builtin;
  // Action and Callback both become Function here; only the recorded GenericType tells them apart.
  t.builtinKind = kind == GenericKind::List         ? engine::reflect::TypeDesc::Kind::List
                  : kind == GenericKind::Dictionary ? engine::reflect::TypeDesc::Kind::Map
                                                    : engine::reflect::TypeDesc::Kind::Function;
  t.doc = "composed type descriptor";
  engine::reflect::detail::FinishRegistration(t);

  // Recorded after registration, so an exception above leaves no half-filled entry to be found
  // later.
  Entry& e = Table()[key];
  e.generic = {kind, args};
  e.type = &t;
  // Points into the map's node, which stays put when other entries are inserted.
  ByType()[&t] = &e.generic;
  return t;
}

const GenericType* GenericTypeOf(const TypeInfo* type) {
  auto it = ByType().find(type);
  return it == ByType().end() ? nullptr : it->second;
}

bool IsCallableType(const TypeInfo* type) {
  const GenericType* g = GenericTypeOf(type);
  return g && (g->kind == GenericKind::Action || g->kind == GenericKind::Callback);
}

std::string TypeDisplayName(const TypeInfo* type) {
  if (!type) return "null";
  // Compositions are marked Builtin too, so they show as "List<Int32>" without the Engine.Types
  // prefix.
  if (type->holding == engine::reflect::Holding::Builtin) return type->name;
  return type->fullName.empty() ? type->name : type->fullName;
}

namespace detail {

const TypeInfo& Registered(const TypeInfo* type, const char* cppName) {
  if (!type || !type->registered) {
    throw std::invalid_argument(fmt::format("the C++ type {} is not registered with the script binding", cppName));
  }
  return *type;
}

}  // namespace detail

}  // namespace luahost
