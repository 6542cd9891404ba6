#pragma once
// The animation layer's script-visible classes: Engine.Animator, Engine.AnimatorController,
// Engine.AnimatorStateInfo and Engine.StateBehaviour. Idempotent.

namespace engine {

void RegisterAnimationScriptClasses();

}  // namespace engine
