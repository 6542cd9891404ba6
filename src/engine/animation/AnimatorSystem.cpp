/*
 * Advances the registered animators by the clock's frame time and builds state behaviours from
 * maker functions. Add and Remove edit one shared list: removal nulls a slot and counts it in
 * holes_, and OnAnimate erases the null slots once its loop is over. MakeBehaviour falls back on
 * the table AddScriptBehaviour fills when no host class has the name.
 */
#include "engine/animation/AnimatorSystem.h"

#include <fmt/format.h>

#include "engine/animation/Animator.h"
#include "engine/animation/ControllerDefinition.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void AnimatorSystem::Add(Animator& animator) { animators_.emplace_back(animator); }

void AnimatorSystem::Remove(Animator& animator) {
  const Ref<Animator> ref(animator);
  for (Ref<Animator>& a : animators_) {
    if (a == ref) {
      a.Reset();
      ++holes_;
      return;
    }
  }
}

void AnimatorSystem::OnAnimate() {
  const double dt = engine_.Clock().deltaTime;
  iterating_ = true;
  // By index: an animator's callbacks may enable (append) or disable (null) animators.
  for (size_t i = 0; i < animators_.size(); ++i) {
    // The list's size is read again on each pass, so an animator appended by a callback is
    // advanced in this same frame.
    if (Animator* a = animators_[i].Get()) a->Advance(dt);
  }
  iterating_ = false;
  if (holes_ > 0) {
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    holes_ = 0;
  }
}

Status AnimatorSystem::AddScriptBehaviour(std::string name, StateBehaviourMaker maker) {
  if (FindHostStateBehaviour(name)) {
    return Status::Fail(fmt::format("'{}' is a host state behaviour class; a script class needs a name of its own", name));
  }
  scriptBehaviours_[std::move(name)] = std::move(maker);
  return {};
}

bool AnimatorSystem::HasScriptBehaviour(std::string_view name) const {
  return scriptBehaviours_.find(std::string(name)) != scriptBehaviours_.end();
}

std::shared_ptr<StateBehaviour> AnimatorSystem::MakeBehaviour(const std::shared_ptr<const AnimatorControllerDef>& controller,
                                                              const StateBehaviourDef& def, uint32_t index, const std::string& where) {
  const StateBehaviourMaker* maker = FindHostStateBehaviour(def.type);
  if (!maker) {
    auto it = scriptBehaviours_.find(def.type);
    if (it != scriptBehaviours_.end()) maker = &it->second;
  }
  std::string error;
  std::shared_ptr<StateBehaviour> made;
  if (maker) {
    made = (*maker)(def.fields, error);
    if (!made && error.empty()) error = "it made nothing";
  } else {
    error = "no state behaviour class of that name is registered";
  }
  // insert reports false for a pair already in the set, which silences repeats. The weak key does
  // not keep the controller alive. A maker may return an object and an error text together: the
  // text is logged and the object still used.
  if (!error.empty() && reported_.insert({controller, index}).second) {
    Log::Errorf("{}: behaviour '{}'{}: {}", where, def.type, made ? "" : " left out", error);
  }
  return made;
}

}  // namespace engine
