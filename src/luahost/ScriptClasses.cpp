/*
 * Passes the host's script-visible classes, one by one, to the reflection layer's Register.
 * Nothing registers itself here: a new class needs its include, its own line in the function and a
 * Bind that takes a ClassBuilder, as its neighbours have.
 */
#include "luahost/ScriptClasses.h"

#include "engine/reflect/ClassBuilder.h"
#include "luahost/BroadcastException.h"
#include "luahost/CoroutineRunner.h"
#include "luahost/Delegate.h"
#include "luahost/ListenerException.h"
#include "luahost/LuaHelper.h"
#include "luahost/LuaManager.h"
#include "luahost/LuaMessenger.h"
#include "luahost/LuaUpdater.h"
#include "luahost/MessageName.h"
#include "luahost/Messenger.h"
#include "luahost/MessengerHelper.h"

namespace luahost {

void RegisterLuahostScriptClasses() {
  using engine::reflect::Register;
  Register<Delegate>();
  Register<ListenerException>();
  Register<BroadcastException>();
  Register<MessageName>();
  Register<Messenger>();
  Register<MessengerHelper>();
  Register<LuaMessenger>();
  Register<LuaHelper>();
  Register<LuaManager>();
  Register<LuaUpdater>();
  Register<CoroutineRunner>();
}

}  // namespace luahost
