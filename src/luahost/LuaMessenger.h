#pragma once
// The scripts' door to the message bus. Scripts declare each event's callable type in
// MessageNameTypeMap, turn Lua functions into listeners of that type with
// CreateDelegate, and broadcast with arguments that are converted to the listeners'
// declared parameter types first: Lua numbers arrive as 64-bit integers or doubles, and
// an event declared with Int32 or Single parameters receives them as such.
//
//   LuaMessenger.MessageNameTypeMap["Score"] = LuaHelper.MakeGenericCallbackType({Engine.Types.Int32})
//   local onScore = LuaMessenger.CreateDelegate("Score", function(points) ... end)
//   LuaMessenger.AddListener("Score", onScore)
//   LuaMessenger.Broadcast("Score", 10)

#include <memory>
#include <string>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "engine/lua/Function.h"
#include "engine/reflect/Script.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/Value.h"
#include "luahost/Delegate.h"
#include "luahost/LuaValue.h"

namespace luahost {

class LuaMessenger {
  SCRIPT_CLASS(LuaMessenger)

 public:
  // Event name to the callable type its listeners must have; filled by the scripts.
  static engine::OrderedMap<std::string, const engine::reflect::TypeInfo*> MessageNameTypeMap;

  // `func` as a listener of the event's registered type; nothing (logged) when the event
  // is not registered.
  static std::shared_ptr<Delegate> CreateDelegate(const std::string& eventType, engine::lua::Function func);
  static void AddListener(const std::string& eventType, const std::shared_ptr<Delegate>& handler);
  static void RemoveListener(const std::string& eventType, const std::shared_ptr<Delegate>& handler);

  // Converts each argument to the listener's parameter type at its position, then calls
  // the listener. A failure of the call is logged with the arguments and raised as the
  // bus's BroadcastException.
  static void Broadcast(const std::string& eventType, const LuaValue& arg1);
  static void Broadcast(const std::string& eventType, const LuaValue& arg1, const LuaValue& arg2);
  static void Broadcast(const std::string& eventType, const LuaValue& arg1, const LuaValue& arg2, const LuaValue& arg3);

  // `valueObj` converted to `type` by the standard conversion of the type's kind (numbers
  // between widths and kinds, text, booleans); classes and other structured types take
  // it unchanged. A failed conversion is logged and gives `valueObj` unchanged.
  static engine::reflect::Value CastType(const engine::reflect::TypeInfo* type, const engine::reflect::Value& valueObj);

  // Back to the state at start-up: nothing registered (tests).
  static void ResetState();

 private:
  static void BroadcastValues(const std::string& eventType, const std::vector<LuaValue>& args);
  // CastType's conversion; false (logged) when it fails.
  static bool TryCastType(const engine::reflect::TypeInfo* type, const engine::reflect::Value& valueObj,
                          engine::reflect::Value& result);
};

}  // namespace luahost
