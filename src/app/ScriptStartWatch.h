#pragma once
// Ends a headless run whose scripts could not start (the launch ended without its launch
// view, GameMain could not be loaded, or GameMain.Start() failed): without a frame limit
// nothing would ever end it, and it
// would spin at full speed for good. The engine's run then ends with exit code 3 and the
// reason. Runs that someone watches (interactive, or a development run waiting for a
// fixed script) are not given one: their error stays on screen.

#include "engine/scene/Component.h"

namespace app {

class ScriptStartWatch : public engine::Component {
 public:
  std::string_view TypeName() const override { return "ScriptStartWatch"; }
  void Update() override;
};

}  // namespace app
