#pragma once
// The networking library's script-visible classes. Call once before creating a Lua
// machine; calling it again does nothing.

namespace net {

void RegisterNetScriptClasses();

}  // namespace net
