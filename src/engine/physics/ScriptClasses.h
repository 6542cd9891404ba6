#pragma once
// Registers the physics classes (Engine.Physics, the colliders, the character controller,
// hit records and buffers, trigger events) with the script registry; the engine's own
// registration calls it.

namespace engine::physics {

void RegisterScriptClasses();

}  // namespace engine::physics
