#include "app/ScriptClasses.h"

#include "engine/reflect/EngineClasses.h"
#include "net/ScriptClasses.h"

namespace app {

void RegisterScriptClasses() {
  engine::reflect::RegisterEngineClasses();
  RegisterNetScriptClasses();
}

}  // namespace app
