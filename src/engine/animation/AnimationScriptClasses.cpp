/*
 * Registers the animation classes for scripts; the controller's binding is a free function written
 * here, and the other three are registered without one.
 */
#include "engine/animation/AnimationScriptClasses.h"

#include "engine/animation/Animator.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/assets/AnimatorController.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

namespace {
void BindAnimatorController(reflect::ClassBuilder<AnimatorController>& c) {
  c.Name("AnimatorController").Namespace("Engine").Base<Object>().Doc(
      "An animator controller from a bundle: parameters, layers of states, transitions, events and state behaviours.");
  c.Property("layerCount", [](const AnimatorController& self) {
    // A controller without a definition counts 0 layers, so scripts can read this at any time; the
    // cast turns size_t into a 32-bit number.
    return int32_t(self.Definition() ? self.Definition()->layers.size() : 0);
  });
  c.Property("parameterCount", [](const AnimatorController& self) {
    return int32_t(self.Definition() ? self.Definition()->parameters.size() : 0);
  });
}
}  // namespace

void RegisterAnimationScriptClasses() {
  reflect::Register<AnimatorStateInfo>();
  reflect::Register<StateBehaviour>();
  reflect::Register<AnimatorController>(&BindAnimatorController);
  reflect::Register<Animator>();
}

}  // namespace engine
