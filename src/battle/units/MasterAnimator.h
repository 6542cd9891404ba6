#pragma once
// The player's tank's animation commands, fanned out to its animators: the gun's own
// animator (the first one at or below the gun node, if any) takes the attack commands,
// every other animator of the tank (in the engine's order) the driving ones, and "Walk"
// goes to all. Animators are collected once, from the active objects, when the tank is
// set up; those gone since are skipped.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/reflect/Script.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace battle {

class TurretScript;

class MasterAnimator {
  SCRIPT_CLASS(MasterAnimator)

 public:
  MasterAnimator(engine::GameObject& owner, TurretScript* turret);

  // On the gun: floats "AttackPreTime" and "AttackSpeed", then the trigger `triggerName`.
  void Attack(const std::string& triggerName, float attackPreTime, float attackSpeed);
  // On the gun: the trigger "BreakAttack".
  void BreakAttack();
  // Bool "Walk" on the gun, then on every other animator.
  void Walk(bool walk);
  // Float "WalkSpeed" on every animator but the gun's.
  void SetWalkSpeed(float speed);

  // The gun's animator (null without one or when gone), and the others in order.
  engine::Animator* TurretAnimator() const;
  int Count() const;
  engine::Animator* Get(int index) const;

 private:
  std::vector<engine::Ref<engine::Animator>> _turretAnimators;
  std::vector<engine::Ref<engine::Animator>> _animators;
};

}  // namespace battle
