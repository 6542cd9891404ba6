/*
 * Gathers the registration functions of the engine and the game's libraries into one call.
 * UseScriptClasses hands that call to the Lua host as a function pointer, runs it once itself, and
 * then points the quality component's callbacks at ReporterTool, so that neither library has to
 * include the other for this.
 */
#include "app/ScriptClasses.h"

#include "engine/reflect/EngineClasses.h"
#include "battle/framework/ScriptClasses.h"
#include "battle/units/ScriptClasses.h"
#include "battle/weapons/ScriptClasses.h"
#include "core/ScriptClasses.h"
#include "launch/ScriptClasses.h"
#include "luahost/ScriptClasses.h"
#include "luahost/ScriptSurface.h"
#include "net/ScriptClasses.h"
#include "render/AutoSetGameQuality.h"
#include "render/ScriptClasses.h"
#include "resources/ScriptClasses.h"
#include "services/ReporterTool.h"
#include "services/ScriptClasses.h"

namespace app {

void RegisterScriptClasses() {
  engine::reflect::RegisterEngineClasses();
  core::RegisterCoreScriptClasses();
  services::RegisterServicesScriptClasses();
  launch::RegisterLaunchScriptClasses();
  render::RegisterRenderScriptClasses();
  AssetBundles::RegisterResourcesScriptClasses();
  net::RegisterNetScriptClasses();
  luahost::RegisterLuahostScriptClasses();
  battle::RegisterFrameworkScriptClasses();
  battle::RegisterWeaponsScriptClasses();
  battle::RegisterUnitsScriptClasses();
}

void UseScriptClasses() {
  luahost::SetScriptClassRegistration(&RegisterScriptClasses);
  RegisterScriptClasses();
  // The quality component reports play time through the services, a layer beside it.
  render::AutoSetGameQuality::Links& links = render::AutoSetGameQuality::links();
  // links is a reference, so these assignments reach the object that links() returned. The lambdas
  // capture nothing and so depend on no object's lifetime.
  links.startPlayTime = [] { services::ReporterTool::Start(); };
  links.recordOnlineTime = [] { services::ReporterTool::RecordOnlineTime(); };
  links.focusChanged = [](bool focused) { services::ReporterTool::OnApplicationFocus(focused); };
}

}  // namespace app
