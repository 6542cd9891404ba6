#pragma once
// The engine's script-visible classes beyond the scene core: the interface objects,
// rendering, audio, web requests, the screen, the device and the Java bridge, all under
// Engine.*. Called by engine::reflect::RegisterEngineClasses; idempotent.

namespace engine {

void RegisterEngineScriptClasses();

}  // namespace engine
