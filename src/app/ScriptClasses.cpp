#include "app/ScriptClasses.h"

#include "engine/reflect/EngineClasses.h"
#include "luahost/ScriptClasses.h"
#include "net/ScriptClasses.h"

namespace app {

void RegisterScriptClasses() {
  engine::reflect::RegisterEngineClasses();
  RegisterNetScriptClasses();
  RegisterLuahostScriptClasses();
}

}  // namespace app
