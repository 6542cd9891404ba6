#pragma once
// The application's first scene, built into the executable: the interface root
// "UIRoot" with its launch layer "UIRoot/LaunchLayer" (a screen-space canvas with a
// scaler at the design resolution) and the object carrying the GameLaunch component.
// The scene's objects are object templates, so the same registry that makes bundle
// templates makes them; GameLaunch must be registered (RegisterLaunchScriptClasses).

#include <string_view>

#include "engine/core/Engine.h"

namespace launch {

inline constexpr std::string_view kFirstSceneName = "Launch";

// Registers the first scene under kFirstSceneName.
void RegisterLaunchScene(engine::Engine& engine);

}  // namespace launch
