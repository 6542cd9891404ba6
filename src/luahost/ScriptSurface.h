#pragma once
// Which script classes the Lua host's machines see: the same as the app's, wherever a
// host is built. The host sits below most libraries whose classes scripts reach (the
// launcher, the platform services, the app on top), so it cannot name them: the app
// hands it its one list (app::RegisterScriptClasses) at start, and the host runs that
// list before every machine it makes. Tests that build a host hand it the same list.

namespace luahost {

using ScriptClassRegistration = void (*)();

// The list to run before each machine; process-wide, main thread.
void SetScriptClassRegistration(ScriptClassRegistration registerAll);
// Runs the list handed down; false, running nothing, when none was.
bool RegisterScriptClasses();

}  // namespace luahost
