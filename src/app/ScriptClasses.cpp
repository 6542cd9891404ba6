#include "app/ScriptClasses.h"

#include "engine/reflect/EngineClasses.h"

namespace app {

void RegisterScriptClasses() {
  engine::reflect::RegisterEngineClasses();
  // Each library's registration goes here, e.g. core::RegisterScriptClasses().
}

}  // namespace app
