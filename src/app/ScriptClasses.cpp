#include "app/ScriptClasses.h"

#include "engine/reflect/EngineClasses.h"
#include "core/ScriptClasses.h"
#include "launch/LaunchSequenceScriptClasses.h"
#include "luahost/ScriptClasses.h"
#include "net/ScriptClasses.h"
#include "render/ScriptClasses.h"

namespace app {

void RegisterScriptClasses() {
  engine::reflect::RegisterEngineClasses();
  RegisterCoreScriptClasses();
  RegisterRenderScriptClasses();
  RegisterNetScriptClasses();
  RegisterLuahostScriptClasses();
  RegisterLaunchSequenceScriptClasses();
}

}  // namespace app
