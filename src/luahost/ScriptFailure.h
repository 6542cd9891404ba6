#pragma once
// How the Lua host logs a failing script: the binding's name, " exception : ", the
// message, a line break, a space and the Lua traceback, as an error of the host's log.

#include "engine/lua/Function.h"

namespace luahost {

void LogScriptFailure(const engine::lua::CallError& e);

}  // namespace luahost
