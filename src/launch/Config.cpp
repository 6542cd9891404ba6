/*
 * Binds the launcher's switches for scripts, most of them directly as static fields.
 */
#include "launch/Config.h"

#include "engine/reflect/ClassBuilder.h"

namespace launch {

void Config::Bind(engine::reflect::ClassBuilder<Config>& c) {
  c.Doc("The launcher's global switches.");
  c.StaticField("Debug", &Debug).Doc("the platform services' debug-log switch");
  c.StaticField("IOS", &IOS);
  c.StaticField("NetCheckSwitch", &NetCheckSwitch).Doc("replaced by the value that the URL list delivers");
  // Bound through a getter alone, unlike the fields above: scripts can read the switch, but get no
  // setter for it.
  c.StaticProperty("DevReload", [] { return DevReload; })
      .Doc("true in a development run (`ironvale run --dev`): newer scripts on the resource server are loaded and "
           "`GameMain.Start()` runs again on them, in the same process");
}

}  // namespace launch
