#pragma once
// A monster's animation commands, passed on to every animator of the monster: the first
// one at or below its turret first (when it has a turret), then every other one at or
// below the monster, in the engine's order, as they were when the monster was set up
// (objects active then). Each command sets the parameters the monster controllers share
// (see docs/animator-controllers.md and the monster state behaviours); Born, Attack,
// BreakAttack, Walk and WalkBack skip an animator without a controller. Animators that
// are gone are skipped.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/reflect/Script.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace battle {

class TurretScript;

class MonsterAnimator {
  SCRIPT_CLASS(MonsterAnimator)

 public:
  // Collects the animators and enables every one of them.
  MonsterAnimator(engine::GameObject& owner, TurretScript* turret);

  // "BornTime".
  void Born(float bornTime);
  // "AttackPreTime", "AttackSpeed", then the trigger `triggerName`.
  void Attack(const std::string& triggerName, float attackPreTime, float attackSpeed);
  void BreakAttack();
  // "Walk", "WalkTime".
  void Walk(bool walk, float walkTime);
  void WalkBack(bool walkBack);
  void Aim(bool aim);
  void SetInteger(const std::string& name, int value);
  void SetTrigger(const std::string& name);
  // "Drill" false.
  void DrillUp();
  // "Drill" true.
  void DrillDown();
  // Disables every animator, so that its animation stops where it is.
  void Freeze();

  // The animators in command order; Get gives null for one that is gone.
  int Count() const;
  engine::Animator* Get(int index) const;

 private:
  std::vector<engine::Ref<engine::Animator>> _animators;
};

}  // namespace battle
