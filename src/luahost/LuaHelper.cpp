/*
 * Gives scripts typed host objects: components found or added by type, typed containers, composed
 * type descriptors, and delegates bound to a named method. The delegate makers all end in
 * BindMethod, which picks the overload whose parameter descriptors equal the requested ones and
 * wraps it, with the object if there is one, in a Lua closure that CallBound runs. Matching works
 * by descriptor address, so it depends on MakeGenericType giving equal compositions the same
 * descriptor. Bad arguments are reported as std::invalid_argument.
 */
#include "luahost/LuaHelper.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/lua/Box.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Registry.h"
#include "luahost/GenericTypes.h"

using engine::reflect::TypeDesc;
using engine::reflect::TypeInfo;
using luahost::GenericKind;

namespace luahost {

namespace {

// Returns a reference so that callers can take its address and know it is not null; `what` opens
// the message, as in "the key type is missing".
const TypeInfo& Required(const TypeInfo* type, const char* what) {
  if (!type) throw std::invalid_argument(fmt::format("{} is missing", what));
  return *type;
}

// A missing list counts as an empty one and so stands for a callable without parameters.
std::vector<const TypeInfo*> Listed(const LuaHelper::TypeList& types) {
  return types ? *types : std::vector<const TypeInfo*>{};
}

std::string Names(const std::vector<const TypeInfo*>& types) {
  std::string out;
  for (size_t i = 0; i < types.size(); ++i) {
    if (i) out += ", ";
    out += luahost::TypeDisplayName(types[i]);
  }
  return out;
}

// The descriptor of a bound parameter's type, or null when it has none (a raw state, a
// dynamic value).
const TypeInfo* TypeOfParam(const TypeDesc& d) {
  using K = TypeDesc::Kind;
  // Containers and functions are resolved recursively, and one part without a descriptor leaves
  // the whole type without one.
  const auto& r = engine::reflect::Registry::Get();
  switch (d.kind) {
    case K::Boolean:
    case K::Integer:
    case K::Float:
    case K::String:
    case K::Class: return d.cpp ? r.ByCpp(*d.cpp) : nullptr;
    case K::List:
      if (d.args.size() == 1) {
        // This may register a list type that nobody has asked for yet; its address can then be
        // compared with one that a script made through MakeGenericListType.
        if (const TypeInfo* item = TypeOfParam(d.args[0])) return &luahost::MakeGenericType(GenericKind::List, {item});
      }
      return nullptr;
    case K::Map:
      if (d.args.size() == 2) {
        const TypeInfo* key = TypeOfParam(d.args[0]);
        const TypeInfo* value = TypeOfParam(d.args[1]);
        if (key && value) return &luahost::MakeGenericType(GenericKind::Dictionary, {key, value});
      }
      return nullptr;
    case K::Function: {
      // The first entry is the result type and the parameters follow it. A function described as
      // {Void, A, B} becomes Action<A, B>; one that returns a value has no matching composition.
      if (d.args.empty() || d.args[0].kind != K::Void) return nullptr;
      std::vector<const TypeInfo*> params;
      for (size_t i = 1; i < d.args.size(); ++i) {
        const TypeInfo* p = TypeOfParam(d.args[i]);
        if (!p) return nullptr;
        params.push_back(p);
      }
      return &luahost::MakeGenericType(GenericKind::Action, params);
    }
    default: return nullptr;
  }
}

// An exact match at every position: no conversions or base classes are considered, and the counts
// must agree.
bool Takes(const engine::reflect::Overload& ov, const std::vector<const TypeInfo*>& types) {
  if (ov.params.size() != types.size()) return false;
  for (size_t i = 0; i < types.size(); ++i) {
    if (TypeOfParam(ov.params[i]) != types[i]) return false;
  }
  return true;
}

// The method and the bound object (upvalues), called with the callable's arguments.
int CallBound(lua_State* L) {
  // The third upvalue says whether the second is an object to pass first or just a nil
  // placeholder. For a bound method called with (7, 8), n is 2; the method, the object, 7 and 8
  // are pushed above the originals, and the call gets 3 arguments.
  const int n = lua_gettop(L);
  const bool bound = lua_toboolean(L, lua_upvalueindex(3));
  // Room for the method, the object and a copy of each argument.
  luaL_checkstack(L, n + 2, nullptr);
  lua_pushvalue(L, lua_upvalueindex(1));
  if (bound) lua_pushvalue(L, lua_upvalueindex(2));
  for (int i = 1; i <= n; ++i) lua_pushvalue(L, i);
  // The call is unprotected, so an error in the method passes through to whoever called the
  // delegate.
  lua_call(L, n + (bound ? 1 : 0), LUA_MULTRET);
  // The original arguments still lie below, so everything above the first n slots is a result.
  return lua_gettop(L) - n;
}

}  // namespace

engine::Component* LuaHelper::AddMissingComponent(engine::GameObject& go, const TypeInfo* cmpType) {
  HOTFIX_STATIC(AddMissingComponent, go, cmpType);
  const TypeInfo& type = Required(cmpType, "the component type");
  // A component that is already there is returned, so asking again does not add a second one.
  if (engine::Component* c = engine::FindComponent(go, type)) return c;
  std::string error;
  engine::Component* added = engine::reflect::AddComponent(go, type, &error);
  if (!added) throw std::invalid_argument(error);
  return added;
}

TypedContainer LuaHelper::CreateArrayInstance(const TypeInfo* itemType, int32_t itemCount) {
  HOTFIX_STATIC(CreateArrayInstance, itemType, itemCount);
  // Must come before the cast to size_t, which would turn -1 into a huge count.
  if (itemCount < 0) throw std::invalid_argument(fmt::format("an array cannot have {} elements", itemCount));
  // An array is the same container as a list; it differs only in being made with itemCount as its
  // size instead of 0.
  return TypedContainer::List(Required(itemType, "the element type"), size_t(itemCount));
}

TypedContainer LuaHelper::CreateListInstance(const TypeInfo* itemType) {
  HOTFIX_STATIC(CreateListInstance, itemType);
  return TypedContainer::List(Required(itemType, "the element type"), 0);
}

TypedContainer LuaHelper::CreateDictionaryInstance(const TypeInfo* keyType, const TypeInfo* valueType) {
  HOTFIX_STATIC(CreateDictionaryInstance, keyType, valueType);
  return TypedContainer::Dictionary(Required(keyType, "the key type"), Required(valueType, "the value type"));
}

const TypeInfo* LuaHelper::MakeGenericListType(const TypeInfo* itemType) {
  HOTFIX_STATIC(MakeGenericListType, itemType);
  return &luahost::MakeGenericType(GenericKind::List, {&Required(itemType, "the element type")});
}

const TypeInfo* LuaHelper::MakeGenericDictionaryType(const TypeInfo* keyType, const TypeInfo* valueType) {
  HOTFIX_STATIC(MakeGenericDictionaryType, keyType, valueType);
  return &luahost::MakeGenericType(GenericKind::Dictionary,
                                   {&Required(keyType, "the key type"), &Required(valueType, "the value type")});
}

const TypeInfo* LuaHelper::MakeGenericActionType(const TypeList& paramTypes) {
  HOTFIX_STATIC(MakeGenericActionType, paramTypes);
  std::vector<const TypeInfo*> types = Listed(paramTypes);
  // Listed first, so that a missing list passes as zero parameters.
  if (types.size() > 4) throw std::invalid_argument(fmt::format("actions take at most 4 parameters, not {}", types.size()));
  return &luahost::MakeGenericType(GenericKind::Action, types);
}

const TypeInfo* LuaHelper::MakeGenericCallbackType(const TypeList& paramTypes) {
  HOTFIX_STATIC(MakeGenericCallbackType, paramTypes);
  std::vector<const TypeInfo*> types = Listed(paramTypes);
  // The limit matches the Callback forms that Delegate offers to C++, which stop at three
  // arguments.
  if (types.size() > 3) throw std::invalid_argument(fmt::format("callbacks take at most 3 parameters, not {}", types.size()));
  return &luahost::MakeGenericType(GenericKind::Callback, types);
}

std::shared_ptr<Delegate> LuaHelper::CreateActionDelegate(const TypeInfo* type, const std::string& methodName,
                                                          const TypeList& paramTypes, lua_State* L) {
  HOTFIX_STATIC(CreateActionDelegate, type, methodName, paramTypes, L);
  // Index 0 means that there is no object, so BindMethod accepts only static methods on this path.
  return BindMethod(L, 0, &Required(type, "the type"), methodName, paramTypes, false);
}

std::shared_ptr<Delegate> LuaHelper::CreateCallbackDelegate(const TypeInfo* type, const std::string& methodName,
                                                            const TypeList& paramTypes, lua_State* L) {
  HOTFIX_STATIC(CreateCallbackDelegate, type, methodName, paramTypes, L);
  return BindMethod(L, 0, &Required(type, "the type"), methodName, paramTypes, true);
}

namespace {
// Pushes the target and answers its registered class.
const TypeInfo* PushTarget(lua_State* L, const LuaValue& target) {
  // On success the target stays on the stack for the caller to use; on failure it is popped before
  // the throw.
  target.Push(L);
  engine::lua::Box* b = engine::lua::ToBox(L, -1);
  // Null covers both a value that is no host object and a box whose type id the registry does not
  // know.
  const TypeInfo* type = b ? engine::reflect::Registry::Get().ById(b->type) : nullptr;
  if (!type) {
    // The name has to be read while the value is still on the stack.
    std::string what = engine::lua::TypeNameAt(L, -1);
    lua_pop(L, 1);
    throw std::invalid_argument(fmt::format("a host object or a type expected, got {}", what));
  }
  return type;
}
}  // namespace

std::shared_ptr<Delegate> LuaHelper::CreateActionDelegate(const LuaValue& target, const std::string& methodName,
                                                          const TypeList& paramTypes) {
  HOTFIX_STATIC(CreateActionDelegate, target, methodName, paramTypes);
  // The target's own machine is used, so the closure is created where the object lives.
  lua_State* L = target.State();
  if (!L) throw std::invalid_argument("the target's Lua machine was closed");
  // PushTarget leaves a value behind and nothing below pops it; the guard restores the stack
  // height on leaving.
  engine::lua::StackGuard guard(L);
  const TypeInfo* type = PushTarget(L, target);
  // The top is the target just pushed. Being an absolute index, it still names the target after
  // BindMethod pushes more values.
  return BindMethod(L, lua_gettop(L), type, methodName, paramTypes, false);
}

std::shared_ptr<Delegate> LuaHelper::CreateCallbackDelegate(const LuaValue& target, const std::string& methodName,
                                                            const TypeList& paramTypes) {
  HOTFIX_STATIC(CreateCallbackDelegate, target, methodName, paramTypes);
  lua_State* L = target.State();
  if (!L) throw std::invalid_argument("the target's Lua machine was closed");
  engine::lua::StackGuard guard(L);
  const TypeInfo* type = PushTarget(L, target);
  return BindMethod(L, lua_gettop(L), type, methodName, paramTypes, true);
}

std::shared_ptr<Delegate> LuaHelper::BindMethod(lua_State* L, int targetIndex, const TypeInfo* owner,
                                                const std::string& methodName, const TypeList& paramTypes, bool callback) {
  HOTFIX_STATIC(BindMethod, L, targetIndex, owner, methodName, paramTypes, callback);
  using engine::reflect::MemberKind;
  const std::vector<const TypeInfo*> types = Listed(paramTypes);
  // Made before the search because it also checks the list: too many parameters or a null entry
  // throws here. Takes therefore never sees a null type, which would otherwise equal the null of a
  // parameter without a descriptor.
  const TypeInfo* delegateType = callback ? MakeGenericCallbackType(paramTypes) : MakeGenericActionType(paramTypes);
  const engine::reflect::Member* m = owner->FindMember(methodName);
  // Members of other kinds, such as properties, are refused with the same message as unknown
  // names.
  if (!m || (m->kind != MemberKind::Method && m->kind != MemberKind::Static)) {
    throw std::invalid_argument(fmt::format("{} has no method '{}'", luahost::TypeDisplayName(owner), methodName));
  }
  // Without an object there would be nothing to pass as the method's first argument.
  if (m->kind == MemberKind::Method && targetIndex == 0) {
    throw std::invalid_argument(
        fmt::format("'{}' of {} is an instance method: give the object, not its class", methodName, luahost::TypeDisplayName(owner)));
  }
  const engine::reflect::Overload* chosen = nullptr;
  for (const auto& ov : m->overloads) {
    // The first match in the member's order wins.
    if (Takes(*ov, types)) {
      chosen = ov.get();
      break;
    }
  }
  if (!chosen) {
    throw std::invalid_argument(fmt::format("'{}' of {} has no overload taking ({})", methodName,
                                            luahost::TypeDisplayName(owner), Names(types)));
  }
  engine::lua::StackGuard guard(L);
  // The overload travels as a bare pointer in the upvalue of its `direct` function. The closure
  // does not own it, so the registered overload must outlive every delegate made from it.
  lua_pushlightuserdata(L, const_cast<engine::reflect::Overload*>(chosen));
  lua_pushcclosure(L, chosen->direct, 1);
  const bool bound = m->kind == MemberKind::Method;
  if (bound) {
    // As an upvalue of the closure, the target cannot be collected by Lua while the delegate's
    // function is held.
    lua_pushvalue(L, targetIndex);
  } else {
    // Fills the second slot so that the flag is the third upvalue in both cases. A static method
    // reached through an object ends up here too, and the object is not passed to it.
    lua_pushnil(L);
  }
  lua_pushboolean(L, bound);
  lua_pushcclosure(L, CallBound, 3);
  // The Function is taken from the stack while the closure is still on top, before the guard runs.
  return Delegate::FromLua(delegateType, engine::lua::Function::FromStack(L, -1));
}

void LuaHelper::Bind(engine::reflect::ClassBuilder<LuaHelper>& c) {
  using Type = const TypeInfo*;
  c.Doc("Typed host objects for scripts: components by type, typed lists and maps, composed types and bound callables.");
  c.Static("AddMissingComponent", &LuaHelper::AddMissingComponent).Params({"go", "cmpType"});
  c.Static("CreateArrayInstance", &LuaHelper::CreateArrayInstance).Params({"itemType", "itemCount"});
  c.Static("CreateListInstance", &LuaHelper::CreateListInstance).Params({"itemType"});
  c.Static("CreateDictionaryInstance", &LuaHelper::CreateDictionaryInstance).Params({"keyType", "valueType"});
  c.Static("MakeGenericListType", &LuaHelper::MakeGenericListType).Params({"itemType"});
  c.Static("MakeGenericDictionaryType", &LuaHelper::MakeGenericDictionaryType).Params({"keyType", "valueType"});
  c.Static("MakeGenericActionType", &LuaHelper::MakeGenericActionType).Params({"paramTypes"});
  c.Static("MakeGenericCallbackType", &LuaHelper::MakeGenericCallbackType).Params({"paramTypes"});
  // Two C++ overloads share this script name, and the casts select which one each line registers:
  // one takes a type, the other an object. The state parameter is left out of the listed names.
  c.Static("CreateActionDelegate",
           static_cast<std::shared_ptr<Delegate> (*)(Type, const std::string&, const TypeList&, lua_State*)>(
               &LuaHelper::CreateActionDelegate))
      .Params({"type", "methodName", "paramTypes"});
  c.Static("CreateActionDelegate", static_cast<std::shared_ptr<Delegate> (*)(const LuaValue&, const std::string&, const TypeList&)>(
                                       &LuaHelper::CreateActionDelegate))
      .Params({"target", "methodName", "paramTypes"});
  c.Static("CreateCallbackDelegate",
           static_cast<std::shared_ptr<Delegate> (*)(Type, const std::string&, const TypeList&, lua_State*)>(
               &LuaHelper::CreateCallbackDelegate))
      .Params({"type", "methodName", "paramTypes"});
  c.Static("CreateCallbackDelegate",
           static_cast<std::shared_ptr<Delegate> (*)(const LuaValue&, const std::string&, const TypeList&)>(
               &LuaHelper::CreateCallbackDelegate))
      .Params({"target", "methodName", "paramTypes"});
}

}  // namespace luahost
