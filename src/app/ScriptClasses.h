#pragma once
// The one list of every library's script-visible classes. Anything that needs the whole
// script surface (the reference generator, object templates) calls RegisterScriptClasses
// before it starts; each library adds its registration function here. The Lua host, which
// sits below most of these libraries, is handed the list (UseScriptClasses).

namespace app {

void RegisterScriptClasses();
// Registers them, and makes the Lua host register them before each machine it makes:
// what the app does at start, and so do tests and benchmarks that build a Lua host.
void UseScriptClasses();

}  // namespace app
