/*
 * Keeps the process-wide table of script-visible types and answers lookups by id, C++ type and
 * script name. A type enters in two steps: Declare creates an empty entry reachable by id and C++
 * type, then, once its registration has filled it, Publish makes it findable by name. Entries are
 * never removed, so pointers to them stay valid while the registry lives. Nothing here is locked.
 */
#include "engine/reflect/Registry.h"

#include <cassert>
#include <cstdint>

namespace engine::reflect {

namespace detail {
// Starts at 1 because 0 stands for no type. Ids follow the order in which types first ask, so a
// number may mean another type in another build and should not be stored.
TypeId NextTypeId() {
  static TypeId next = 1;
  return next++;
}
}  // namespace detail

namespace {

// Takes the registry as a parameter because it runs inside the constructor, where Registry::Get()
// would re-enter the initialization of its own static.
template <class T>
void AddBuiltin(Registry& r, const char* name, TypeDesc::Kind kind) {
  TypeInfo& t = r.Declare(TypeIdOf<T>(), typeid(T));
  t.name = name;
  t.ns = "Engine.Types";
  t.holding = Holding::Builtin;
  t.builtinKind = kind;
  t.doc = "built-in type descriptor";
  r.Publish(t);
}

}  // namespace

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

Registry::Registry() {
  using K = TypeDesc::Kind;
  AddBuiltin<bool>(*this, "Boolean", K::Boolean);
  AddBuiltin<int8_t>(*this, "SByte", K::Integer);
  AddBuiltin<uint8_t>(*this, "Byte", K::Integer);
  AddBuiltin<int16_t>(*this, "Int16", K::Integer);
  AddBuiltin<uint16_t>(*this, "UInt16", K::Integer);
  AddBuiltin<int32_t>(*this, "Int32", K::Integer);
  AddBuiltin<uint32_t>(*this, "UInt32", K::Integer);
  AddBuiltin<int64_t>(*this, "Int64", K::Integer);
  AddBuiltin<uint64_t>(*this, "UInt64", K::Integer);
  AddBuiltin<float>(*this, "Single", K::Float);
  AddBuiltin<double>(*this, "Double", K::Float);
  AddBuiltin<std::string>(*this, "String", K::String);
}

TypeInfo& Registry::Declare(TypeId id, const std::type_info& cpp) {
  assert(id != 0);
  // Slots are indexed by id: id 5 in an empty table makes six slots, with slot 0 unused. Growing
  // moves only the unique_ptrs, so TypeInfo references handed out earlier stay valid.
  if (byId_.size() <= id) byId_.resize(id + 1);
  if (!byId_[id]) {
    byId_[id] = std::make_unique<TypeInfo>();
    byId_[id]->id = id;
    byId_[id]->cpp = &cpp;
    // Set at declaration, so ByCpp can return an entry that is not registered yet; ScriptName
    // checks the flag for that reason.
    byCpp_[&cpp] = byId_[id].get();
  }
  return *byId_[id];
}

void Registry::Publish(TypeInfo& t) {
  assert(!t.registered && "a type is registered once");
  t.registered = true;
  t.fullName = t.ns.empty() ? t.name : t.ns + "." + t.name;
  order_.push_back(&t);
  // Where asserts are compiled out, emplace keeps the first type under a duplicate name.
  auto [it, fresh] = byName_.emplace(t.fullName, &t);
  assert(fresh && "two registered types share a script name");
  (void)it;
  (void)fresh;
  byShortName_[t.name].push_back(&t);
  ++version_;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  std::string key(name);
  if (auto it = byName_.find(key); it != byName_.end()) return it->second;
  if (auto it = byShortName_.find(key); it != byShortName_.end() && it->second.size() == 1) return it->second.front();
  return nullptr;
}

const TypeInfo* Registry::ByCpp(const std::type_info& cpp) const {
  auto it = byCpp_.find(&cpp);
  return it == byCpp_.end() ? nullptr : it->second;
}

// Climbs one base at a time, since a base subobject may lie at a different address than the
// derived object. Gives null when the chain ends before reaching `to`.
void* Registry::Upcast(void* ptr, const TypeInfo& from, const TypeInfo& to) const {
  const TypeInfo* t = &from;
  while (t && t != &to) {
    if (!t->toBase) return nullptr;
    ptr = t->toBase(ptr);
    t = t->base;
  }
  return t ? ptr : nullptr;
}

std::string Registry::ScriptName(const TypeDesc& d) const {
  using K = TypeDesc::Kind;
  switch (d.kind) {
    case K::Void: return "Void";
    case K::Any: return "Any";
    case K::Boolean: return "Boolean";
    case K::Integer:
    case K::Float:
    case K::String: return std::string(d.name);
    case K::Class: {
      const TypeInfo* t = d.cpp ? ByCpp(*d.cpp) : nullptr;
      if (t && t->registered) return t->fullName;
      return d.name.empty() ? std::string("Unregistered") : std::string(d.name);
    }
    case K::List: return "List<" + (d.args.empty() ? std::string("Any") : ScriptName(d.args[0])) + ">";
    case K::Map:
      return "Map<" + (d.args.size() < 2 ? std::string("Any, Any") : ScriptName(d.args[0]) + ", " + ScriptName(d.args[1])) + ">";
    case K::Function: {
      std::string s = "Function(";
      // args[0] is the result, so parameters start at 1: Boolean, Int32, String gives
      // "Function(Int32, String): Boolean". A Void result is left off.
      for (size_t i = 1; i < d.args.size(); ++i) {
        if (i > 1) s += ", ";
        s += ScriptName(d.args[i]);
      }
      s += ")";
      if (!d.args.empty() && d.args[0].kind != K::Void) s += ": " + ScriptName(d.args[0]);
      return s;
    }
    case K::Type: return "Type";
    case K::State: return "...";
  }
  return "Any";
}

}  // namespace engine::reflect
