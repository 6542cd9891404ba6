#pragma once
// Registers every library's script-visible classes with the registry. Anything that needs
// the whole script surface (the Lua host, the reference generator, object templates)
// calls this before it starts; each library adds its registration function here.

namespace app {

void RegisterScriptClasses();

}  // namespace app
