#pragma once
// The description of one script-visible type: its names, how its instances are held, its
// base class, and its members (methods, static functions, constructors, metamethods),
// accessors (fields, properties, events, static or not), constants and nested types.
// Built once per process by ClassBuilder (see ClassBuilder.h) and read by the Lua binding,
// the reference generator, the hotfix table and the object templates.
//
// Everything here is usable without a Lua machine: `SetField` / `GetField` on an
// `Instance` work with reflect::Value. The function pointers typed with lua_State are the
// binding's fast paths, generated at registration.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/reflect/TypeDesc.h"
#include "engine/reflect/TypeId.h"
#include "engine/reflect/Value.h"

struct lua_State;

namespace engine {
class Component;
class GameObject;
class Object;
}  // namespace engine

namespace engine::hotfix {
struct Slot;
}  // namespace engine::hotfix

namespace engine::reflect {

struct TypeInfo;
struct Member;

// How script values of a type hold its instances.
enum class Holding : unsigned char {
  Builtin,  // numbers, strings, booleans: Lua's own values
  Handle,   // engine objects, by handle: a destroyed object is detected, never dereferenced
  Shared,   // host records shared with the host through std::shared_ptr
  Unowned,  // host objects that outlive every machine (process-wide services), by pointer
  Value,    // copied into each script value (vectors, colours, value records)
  Static,   // no instances: static members only
  Enum,     // named integer constants
  View,     // the binding's own views of host lists, maps, byte arrays, events, callables
};

enum class MemberKind : unsigned char { Method, Static, Constructor, Meta };
enum class AccessorKind : unsigned char { Field, Property, Event };

// Bytes big enough for any member or function pointer the builder stores.
inline constexpr size_t kCallableStorage = 48;

struct Overload {
  const Member* member = nullptr;
  // Runs the overload with its C++ parameters read from Lua index `first` on (the object
  // first for instance methods). Returns the number of results, or -1 with an error
  // message pushed (the caller raises it; no C++ destructor is alive by then).
  int (*run)(lua_State* L, const Overload& self, int first) = nullptr;
  // How well the script-visible arguments (`count` of them from Lua index `first`, after
  // the object for instance methods) fit: 0 rejects, higher fits better.
  int (*score)(lua_State* L, const Overload& self, int first, int count) = nullptr;
  // The closure function when this is the member's only overload (upvalue 1: this).
  int (*direct)(lua_State* L) = nullptr;
  // Checked before the call when the member's binding carries its hotfix check.
  hotfix::Slot* slot = nullptr;
  int firstArg = 1;            // Lua index of the first C++ parameter (2 for constructors)
  bool instance = false;       // the first C++ parameter is the object
  bool classMethod = false;    // a member function of the class: its body holds the hotfix check
  std::vector<TypeDesc> params;   // the script-visible parameters, in order (the object excluded)
  std::vector<TypeDesc> outs;     // out parameters, answered after the result
  TypeDesc result;
  std::vector<std::string> paramNames;  // optional, for the reference
  std::string doc;
  alignas(std::max_align_t) unsigned char fn[kCallableStorage] = {};
};

struct Member {
  std::string name;
  MemberKind kind = MemberKind::Method;
  const TypeInfo* owner = nullptr;
  TypeId ownerId = 0;
  std::vector<std::unique_ptr<Overload>> overloads;
  std::string doc;
  // The hotfix slot of this name (shared by its overloads); null for metamethods.
  hotfix::Slot* slot = nullptr;
};

struct Accessor {
  std::string name;
  AccessorKind kind = AccessorKind::Field;
  bool isStatic = false;
  bool readable = true;
  bool writable = false;
  const TypeInfo* owner = nullptr;  // the declaring class; `self` pointers point to it
  TypeDesc type;
  std::string doc;
  // Lua fast paths. `self` points to the declaring class (null for static accessors);
  // `selfIndex` is the object's stack index, so that views of lists, maps and events can
  // keep their owner alive. Return 1 (get) or 0 (set), or -1 with a message pushed.
  int (*luaGet)(lua_State* L, const Accessor& a, void* self, int selfIndex) = nullptr;
  int (*luaSet)(lua_State* L, const Accessor& a, void* self, int valueIndex) = nullptr;
  // The dynamic path (object templates, tools); null when the type has no Value form.
  bool (*valueGet)(const Accessor& a, void* self, Value& out, std::string& error) = nullptr;
  bool (*valueSet)(const Accessor& a, void* self, const Value& in, std::string& error) = nullptr;
  // The container of a list, map or event member, for views (null otherwise).
  void* (*container)(const Accessor& a, void* self) = nullptr;
  const void* containerOps = nullptr;
  alignas(std::max_align_t) unsigned char data[kCallableStorage] = {};
};

struct TypeInfo {
  TypeId id = 0;
  std::string name;      // "GameObject"
  std::string ns;        // "Engine", "AssetBundles", "GameLogic.Home.Tank", or empty
  std::string fullName;  // "Engine.GameObject"
  Holding holding = Holding::Shared;
  const std::type_info* cpp = nullptr;
  std::string doc;
  bool registered = false;  // the class's registration ran
  bool hotfixable = false;  // a host class with hotfix slots

  const TypeInfo* base = nullptr;
  // Converts a pointer to this type into a pointer to `base`.
  void* (*toBase)(void* self) = nullptr;
  // Engine objects: the object as a pointer to this type.
  void* (*fromObject)(Object* object) = nullptr;
  // Components that templates and scripts can add by type.
  std::unique_ptr<Component> (*createComponent)() = nullptr;
  const TypeInfo* outer = nullptr;  // nested types: the enclosing class

  // Built-in kinds (Engine.Types): the kind and script name.
  TypeDesc::Kind builtinKind = TypeDesc::Kind::Void;

  // Value types that need destroying: the __gc of their Lua values.
  int (*valueGc)(lua_State* L) = nullptr;

  // List-like classes (ClassBuilder::Indexer): obj[i] from 0, obj[i] = v, #obj, with the
  // object at 1, the index at 2 and the value at 3. Each returns its result count, or -1
  // with a message pushed; null when the class has none (a derived class inherits them).
  int (*indexGet)(lua_State* L) = nullptr;
  int (*indexSet)(lua_State* L) = nullptr;
  int (*indexCount)(lua_State* L) = nullptr;
  TypeDesc indexElement;  // what obj[i] gives, for the reference

  // Byte-array classes (ClassBuilder::Bytes): the bytes of an instance (`self` points to
  // this class), so that every parameter taking bytes by value takes the instance; and a
  // new instance holding a copy of some bytes (null when they are too many for one), so
  // that a parameter of this class that only reads it takes bytes of any other form.
  std::span<uint8_t> (*bytesOf)(void* self) = nullptr;
  std::shared_ptr<void> (*bytesCopy)(std::span<const uint8_t> bytes) = nullptr;

  std::vector<std::unique_ptr<Member>> members;
  std::vector<std::unique_ptr<Accessor>> accessors;
  std::vector<std::pair<std::string, Value>> constants;  // also the values of enumerations

  // Own members only.
  const Member* FindOwnMember(std::string_view n) const;
  const Accessor* FindOwnAccessor(std::string_view n, bool isStatic) const;
  // Own or inherited, nearest first.
  const Member* FindMember(std::string_view n) const;
  const Accessor* FindAccessor(std::string_view n, bool isStatic = false) const;
  bool IsA(const TypeInfo& other) const;
  bool HasInstanceAccessors() const;  // own or inherited
};

// A host object seen through the registry: a pointer to an instance of `type`.
struct Instance {
  const TypeInfo* type = nullptr;
  void* ptr = nullptr;
  explicit operator bool() const { return type && ptr; }
  // The engine object as an instance of its most derived registered type.
  static Instance Of(Object& object);
};

// Reads or writes an accessor by name (own or inherited) through reflect::Value. False with
// `error` set when there is no such member, it cannot be read or written this way, or the
// value does not fit ("field 'Speed' of BulletScript: Single expected, got string").
bool SetField(Instance target, std::string_view name, const Value& value, std::string* error = nullptr);
bool GetField(Instance target, std::string_view name, Value& out, std::string* error = nullptr);
// Adds a component of a registered component type; null (error set) when the type cannot
// be created by name.
Component* AddComponent(GameObject& gameObject, const TypeInfo& type, std::string* error = nullptr);

}  // namespace engine::reflect
