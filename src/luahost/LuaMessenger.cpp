/*
 * Carries script messages to the bus in Messenger and back. A script's function becomes a Delegate
 * of the type registered for its event, and that delegate is stored in Messenger::eventTable. A
 * broadcast puts its arguments on the Lua stack, converts them in place to the parameter types of
 * the stored listener and invokes it there. An event's type must therefore be registered before
 * CreateDelegate is called for it, while broadcasting reads the type from the listener itself.
 */
#include "luahost/LuaMessenger.h"

#include <fmt/format.h>

#include "engine/lua/Box.h"
#include "engine/lua/Watchdog.h"
#include "engine/reflect/ClassBuilder.h"
#include "luahost/GenericTypes.h"
#include "luahost/Messenger.h"
#include "luahost/ValueCast.h"
#include "services/Logger.h"

using services::Logger;

namespace luahost {

// Only CreateDelegate reads this map, so registering another type for an event affects delegates
// made afterwards, not those already listening.
engine::OrderedMap<std::string, const engine::reflect::TypeInfo*> LuaMessenger::MessageNameTypeMap;

namespace {

// How the argument list of a failed broadcast names a Lua value's type: as the runtime
// that the scripts were written against boxes it.
std::string LuaTypeName(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNIL: return "null";
    case LUA_TBOOLEAN: return "Boolean";
    case LUA_TNUMBER: return lua_isinteger(L, idx) ? "Int64" : "Double";
    case LUA_TSTRING: return "String";
    default: break;
  }
  // A boxed host object is named by its registered class; other tables, functions and unregistered
  // boxes fall through to Lua's own type name.
  if (engine::lua::Box* b = engine::lua::ToBox(L, idx)) {
    if (const auto* t = engine::reflect::Registry::Get().ById(b->type)) return luahost::TypeDisplayName(t);
  }
  return luaL_typename(L, idx);
}

// Runs as a C function under lua_pcall, because luaL_tolstring may call a __tostring that raises
// an error.
int ToText(lua_State* L) {
  luaL_tolstring(L, 1, nullptr);
  return 1;
}

// The value as tostring shows it; a failing __tostring shows as the failure.
std::string LuaValueText(lua_State* L, int idx) {
  if (lua_type(L, idx) == LUA_TNIL) return "";
  idx = lua_absindex(L, idx);
  lua_pushcfunction(L, ToText);
  lua_pushvalue(L, idx);
  {
    engine::lua::WatchedCall watched(L);  // a __tostring may run any code
    // The status can be ignored: success leaves the text on top, failure the error object, so
    // there is one value to read and pop either way. An error object that is neither string nor
    // number shows as "?".
    lua_pcall(L, 1, 1, 0);
  }
  size_t n = 0;
  const char* s = lua_tolstring(L, -1, &n);
  std::string text = s ? std::string(s, n) : std::string("?");
  lua_pop(L, 1);
  return text;
}

}  // namespace

std::shared_ptr<Delegate> LuaMessenger::CreateDelegate(const std::string& eventType, engine::lua::Function func) {
  HOTFIX_STATIC(CreateDelegate, eventType, func);
  const engine::reflect::TypeInfo* const* type = MessageNameTypeMap.Find(eventType);
  if (!type) {
    Logger::LogError("You should register eventType : {0} first!", eventType);
    return nullptr;
  }
  if (!luahost::IsCallableType(*type)) {
    Logger::LogError("The type registered for eventType : {0} is not a callable type : {1}", eventType,
                     luahost::TypeDisplayName(*type));
    return nullptr;
  }
  return Delegate::FromLua(*type, std::move(func));
}

void LuaMessenger::AddListener(const std::string& eventType, const std::shared_ptr<Delegate>& handler) {
  HOTFIX_STATIC(AddListener, eventType, handler);
  Messenger::AddListener(eventType, handler);
}

void LuaMessenger::RemoveListener(const std::string& eventType, const std::shared_ptr<Delegate>& handler) {
  HOTFIX_STATIC(RemoveListener, eventType, handler);
  // An event without an entry is left alone, and the bus is not told of a removal.
  if (std::shared_ptr<Delegate>* entry = Messenger::eventTable.Find(eventType)) {
    *entry = Delegate::Remove(*entry, handler);
    Messenger::OnListenerRemoved(eventType);
  }
}

void LuaMessenger::Broadcast(const std::string& eventType, const LuaValue& arg1) {
  HOTFIX_STATIC(Broadcast, eventType, arg1);
  BroadcastValues(eventType, {arg1});
}

void LuaMessenger::Broadcast(const std::string& eventType, const LuaValue& arg1, const LuaValue& arg2) {
  HOTFIX_STATIC(Broadcast, eventType, arg1, arg2);
  BroadcastValues(eventType, {arg1, arg2});
}

void LuaMessenger::Broadcast(const std::string& eventType, const LuaValue& arg1, const LuaValue& arg2, const LuaValue& arg3) {
  HOTFIX_STATIC(Broadcast, eventType, arg1, arg2, arg3);
  BroadcastValues(eventType, {arg1, arg2, arg3});
}

// Needs at least one argument, since the Lua state is taken from the first; the Broadcast
// overloads pass one to three. An event without listeners returns before its arguments are looked
// at.
void LuaMessenger::BroadcastValues(const std::string& eventType, const std::vector<LuaValue>& args) {
  HOTFIX_STATIC(BroadcastValues, eventType, args);
  Messenger::OnBroadcasting(eventType);
  const std::shared_ptr<Delegate>* entry = Messenger::eventTable.Find(eventType);
  if (!entry || !*entry) return;
  const std::shared_ptr<Delegate> listener = *entry;  // listeners may change the table
  lua_State* L = args.front().State();
  if (!L) throw std::runtime_error("the arguments' Lua machine was closed");

  engine::lua::StackGuard guard(L);
  const int n = int(args.size());
  if (!lua_checkstack(L, n + 8)) throw std::runtime_error("Lua stack overflow");
  // An absolute index, so it stays valid while values are pushed above the arguments. With 4
  // values on the stack and 3 arguments, they occupy slots 5 to 7.
  const int first = lua_gettop(L) + 1;
  for (const LuaValue& a : args) a.Push(L);
  std::vector<std::string> types(static_cast<size_t>(n));
  // Names are taken before conversion, so an argument that stays unconverted is logged under its
  // Lua type.
  for (int i = 0; i < n; ++i) types[size_t(i)] = LuaTypeName(L, first + i);

  try {
    const luahost::GenericType* g = luahost::GenericTypeOf(listener->Type());
    // A type that is not generic counts as taking no parameters, so the count check below rejects
    // the broadcast.
    const size_t declared = g ? g->args.size() : 0;
    for (int i = 0; i < n && size_t(i) < declared; ++i) {
      const engine::reflect::TypeInfo* param = g->args[size_t(i)];
      if (luahost::KindOfType(param) == luahost::ValueKind::Object) continue;
      engine::reflect::Value value, converted;
      engine::lua::Failure f;
      // An argument that cannot be read or converted keeps its original value, and the call still
      // goes ahead with it.
      if (!engine::lua::Stack<engine::reflect::Value>::Get(L, first + i, value, f)) continue;
      if (!TryCastType(param, value, converted) || converted.IsNil()) continue;
      engine::lua::Stack<engine::reflect::Value>::Push(L, converted);
      // Pops the converted value into the argument's slot, which keeps the arguments contiguous
      // for DynamicInvoke.
      lua_replace(L, first + i);
      types[size_t(i)] = luahost::TypeDisplayName(param);
    }
    // For a listener of one parameter and a broadcast of two arguments, the first is converted,
    // then this throws with "take 1 argument(s), 2 given" and the listener is not run.
    if (declared != size_t(n)) {
      throw std::invalid_argument(fmt::format("the listeners of {} take {} argument(s), {} given", listener->ToString(), declared, n));
    }
    // Inside the try, so a std::exception escaping from the listener is also logged and replaced
    // by the SignatureException; its own message survives only in the log.
    listener->DynamicInvoke(L, first, n);
  } catch (const std::exception& e) {
    std::string shown;
    for (int i = 0; i < n; ++i) {
      if (i) shown += ", ";
      // Reads the slots after conversion, so it shows what the listener was offered. A Lua string
      // abc left unconverted gives "arg1 = abc, typeof(arg1) = String".
      shown += fmt::format("arg{0} = {1}, typeof(arg{0}) = {2}", i + 1, LuaValueText(L, first + i), types[size_t(i)]);
    }
    Logger::LogError("{0}:{1}", std::string(e.what()), shown);
    throw messenger_detail::SignatureException(eventType);
  }
}

bool LuaMessenger::TryCastType(const engine::reflect::TypeInfo* type, const engine::reflect::Value& valueObj,
                               engine::reflect::Value& result) {
  HOTFIX_STATIC(TryCastType, type, valueObj, result);
  std::string error;
  if (luahost::ConvertValue(type, valueObj, result, error)) return true;
  Logger::LogError("{0} : {1}", error,
                   fmt::format("Unknow cast type : {0}, valueObj type : {1}", luahost::TypeDisplayName(type),
                               luahost::ValueTypeName(valueObj)));
  // CastType ignores the returned flag and relies on this assignment to hand back the input
  // unchanged.
  result = valueObj;
  return false;
}

engine::reflect::Value LuaMessenger::CastType(const engine::reflect::TypeInfo* type, const engine::reflect::Value& valueObj) {
  HOTFIX_STATIC(CastType, type, valueObj);
  engine::reflect::Value result;
  TryCastType(type, valueObj, result);
  return result;
}

void LuaMessenger::ResetState() {
  HOTFIX_STATIC(ResetState);
  // Listeners already added stay in Messenger::eventTable; only the registered types go.
  MessageNameTypeMap.Clear();
}

void LuaMessenger::Bind(engine::reflect::ClassBuilder<LuaMessenger>& c) {
  using engine::reflect::TypeInfo;
  c.Doc("The scripts' door to the message bus: listeners of declared types, broadcasts with converted arguments.");
  c.StaticField("MessageNameTypeMap", &MessageNameTypeMap).Doc("event name to its callable type (a Callback type descriptor)");
  c.Static("CreateDelegate", &LuaMessenger::CreateDelegate).Params({"eventType", "func"});
  c.Static("AddListener", &LuaMessenger::AddListener).Params({"eventType", "handler"});
  c.Static("RemoveListener", &LuaMessenger::RemoveListener).Params({"eventType", "handler"});
  // The casts pick one overload each, as the bare name Broadcast is ambiguous.
  c.Static("Broadcast", static_cast<void (*)(const std::string&, const LuaValue&)>(&LuaMessenger::Broadcast))
      .Params({"eventType", "first"});
  c.Static("Broadcast", static_cast<void (*)(const std::string&, const LuaValue&, const LuaValue&)>(&LuaMessenger::Broadcast))
      .Params({"eventType", "first", "second"});
  c.Static("Broadcast",
           static_cast<void (*)(const std::string&, const LuaValue&, const LuaValue&, const LuaValue&)>(&LuaMessenger::Broadcast))
      .Params({"eventType", "first", "second", "third"});
  c.Static("CastType", &LuaMessenger::CastType).Params({"type", "valueObj"});
}

}  // namespace luahost
