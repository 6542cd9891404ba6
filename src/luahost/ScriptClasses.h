#pragma once
// Registers the Lua host's script-visible classes with the binding (idempotent): the Lua
// host, its updater and coroutine runner, the message bus with its exceptions, helper
// and names, LuaMessenger, LuaHelper and the delegates they hand out.

namespace luahost {

void RegisterLuahostScriptClasses();

}  // namespace luahost
