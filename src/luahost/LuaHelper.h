#pragma once
// What scripts use to build typed host objects: components by type, host lists and maps
// of given element types, composed type descriptors, and callables bound to a method of
// a registered class. Types are type descriptors: a class table (Engine.GameObject,
// BulletScript) or a member of Engine.Types (Engine.Types.Int32, Engine.Types.String).
//
// Methods are found among the script-visible members of the class as registered with the
// binding (instance methods and statics, own and inherited); members that a class does
// not declare to the binding cannot be reached this way. See TypedContainer.h for which
// element types live in typed host containers.

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/Script.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "luahost/Delegate.h"
#include "luahost/LuaValue.h"
#include "luahost/TypedContainer.h"

namespace luahost {

class LuaHelper {
  SCRIPT_CLASS(LuaHelper)

 public:
  using TypeList = std::optional<std::vector<const engine::reflect::TypeInfo*>>;

  // The component of that type on `go`, added when there is none.
  static engine::Component* AddMissingComponent(engine::GameObject& go, const engine::reflect::TypeInfo* cmpType);

  static TypedContainer CreateArrayInstance(const engine::reflect::TypeInfo* itemType, int32_t itemCount);
  static TypedContainer CreateListInstance(const engine::reflect::TypeInfo* itemType);
  static TypedContainer CreateDictionaryInstance(const engine::reflect::TypeInfo* keyType,
                                                 const engine::reflect::TypeInfo* valueType);

  static const engine::reflect::TypeInfo* MakeGenericListType(const engine::reflect::TypeInfo* itemType);
  static const engine::reflect::TypeInfo* MakeGenericDictionaryType(const engine::reflect::TypeInfo* keyType,
                                                                    const engine::reflect::TypeInfo* valueType);
  // The action type for the parameter types: none, or one to four of them.
  static const engine::reflect::TypeInfo* MakeGenericActionType(const TypeList& paramTypes);
  // The bus's callable type for the parameter types: none, or one to three of them.
  static const engine::reflect::TypeInfo* MakeGenericCallbackType(const TypeList& paramTypes);

  // A callable of the action (or bus callback) type for `paramTypes`, calling the method
  // `methodName` of `type` (a static) or of `target`'s class (bound to `target`). With
  // `paramTypes` the overload taking exactly those types, else the one taking nothing.
  static std::shared_ptr<Delegate> CreateActionDelegate(const engine::reflect::TypeInfo* type, const std::string& methodName,
                                                        const TypeList& paramTypes, lua_State* L);
  static std::shared_ptr<Delegate> CreateActionDelegate(const LuaValue& target, const std::string& methodName,
                                                        const TypeList& paramTypes);
  static std::shared_ptr<Delegate> CreateCallbackDelegate(const engine::reflect::TypeInfo* type, const std::string& methodName,
                                                          const TypeList& paramTypes, lua_State* L);
  static std::shared_ptr<Delegate> CreateCallbackDelegate(const LuaValue& target, const std::string& methodName,
                                                          const TypeList& paramTypes);

 private:
  // The bound callable; `targetIndex` is the target's Lua index (0 for a static of
  // `owner`). Throws std::invalid_argument when there is no such method or overload.
  static std::shared_ptr<Delegate> BindMethod(lua_State* L, int targetIndex, const engine::reflect::TypeInfo* owner,
                                              const std::string& methodName, const TypeList& paramTypes, bool callback);
};

}  // namespace luahost
