/*
 * Holds one function pointer and runs it on request; setting it again replaces the earlier one,
 * and null clears it.
 */
#include "luahost/ScriptSurface.h"

namespace luahost {

namespace {
ScriptClassRegistration registration = nullptr;
}  // namespace

void SetScriptClassRegistration(ScriptClassRegistration registerAll) { registration = registerAll; }

bool RegisterScriptClasses() {
  if (!registration) return false;
  registration();
  return true;
}

}  // namespace luahost
