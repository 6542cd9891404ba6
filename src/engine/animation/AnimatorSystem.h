#pragma once
// The engine's animators: every enabled animator on an active object is updated once per
// frame in the animation phase (EngineSystem::OnAnimate), in the order they were enabled,
// by the scaled frame time. The system also holds the state behaviour classes that
// scripts registered with this engine (host classes are process-wide, StateBehaviour.h),
// and makes the behaviours animators ask for. Obtained with Engine::System<AnimatorSystem>().

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/animation/StateBehaviour.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"

namespace engine {

class Animator;
class Engine;
struct AnimatorControllerDef;
struct StateBehaviourDef;

class AnimatorSystem final : public EngineSystem {
 public:
  explicit AnimatorSystem(Engine& engine) : engine_(engine) {}

  void OnAnimate() override;

  // Animators updated each frame.
  size_t AnimatorCount() const { return animators_.size() - holes_; }

  // A script class of behaviours under `name`, replacing one of the same name. A failure
  // when a host class has that name.
  Status AddScriptBehaviour(std::string name, StateBehaviourMaker maker);
  bool HasScriptBehaviour(std::string_view name) const;

  // A behaviour of the class `def` names (a host class first, then a script class) with
  // its field values. Null when there is no such class or it cannot be made; that is
  // logged once per controller and behaviour, with `where` naming the state.
  std::shared_ptr<StateBehaviour> MakeBehaviour(const std::shared_ptr<const AnimatorControllerDef>& controller,
                                                const StateBehaviourDef& def, uint32_t index, const std::string& where);

 private:
  friend class Animator;
  void Add(Animator& animator);
  void Remove(Animator& animator);

  Engine& engine_;
  std::vector<Ref<Animator>> animators_;  // removed ones are null until the next compaction
  size_t holes_ = 0;
  bool iterating_ = false;
  std::unordered_map<std::string, StateBehaviourMaker> scriptBehaviours_;
  struct Reported {
    std::weak_ptr<const AnimatorControllerDef> controller;
    uint32_t behaviour;
    bool operator<(const Reported& o) const {
      if (controller.owner_before(o.controller)) return true;
      if (o.controller.owner_before(controller)) return false;
      return behaviour < o.behaviour;
    }
  };
  std::set<Reported> reported_;  // failures to make a behaviour, logged once each
};

}  // namespace engine
