/*
 * Sends animation commands to a tank's animators, sorted once at construction into the gun's and
 * the rest. Attack commands go to the gun's list, walk speed to the others, and the Walk flag to
 * both. Both lists hold handles that are read again at each command, so an animator that is gone
 * is passed over.
 */
#include "battle/units/MasterAnimator.h"

#include "battle/framework/TurretScript.h"
#include "engine/animation/Animator.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"

namespace battle {

using engine::Animator;

namespace {

// Skips handles that read null but leaves them in the list, so the indexes used by Get stay the
// same.
template <class F>
void EachAnimator(const std::vector<engine::Ref<Animator>>& animators, F f) {
  for (const auto& ref : animators) {
    if (Animator* a = ref.Get()) f(*a);
  }
}

}  // namespace

// The lists are not refreshed later: bind the turret before making this object, and make a new one
// after the gun or the animators change. With no turret or no bound gun, all animators go to the
// second list and attack commands reach nothing.
MasterAnimator::MasterAnimator(engine::GameObject& owner, TurretScript* turret) {
  HOTFIX_CTOR(owner, turret);
  engine::GameObject* gun = turret ? turret->Turret() : nullptr;
  // Only the first animator found from the gun counts as the gun's; further ones below it join the
  // others.
  Animator* first = gun ? gun->GetComponentInChildren<Animator>() : nullptr;
  if (first) _turretAnimators.emplace_back(first);
  std::vector<Animator*> all;
  owner.GetComponentsInChildren<Animator>(all);
  for (Animator* a : all) {
    // The search from the owner can find the gun's animator again; leaving it out keeps
    // SetWalkSpeed away from it and stops Walk from setting it twice.
    if (a != first) _animators.emplace_back(a);
  }
}

void MasterAnimator::Attack(const std::string& triggerName, float attackPreTime, float attackSpeed) {
  HOTFIX(Attack, triggerName, attackPreTime, attackSpeed);
  EachAnimator(_turretAnimators, [&](Animator& a) {
    // Both floats are set before the trigger, so the attack it starts finds its own timing and not
    // that of the last attack.
    a.SetFloat("AttackPreTime", attackPreTime);
    a.SetFloat("AttackSpeed", attackSpeed);
    a.SetTrigger(triggerName);
  });
}

void MasterAnimator::BreakAttack() {
  HOTFIX(BreakAttack);
  EachAnimator(_turretAnimators, [](Animator& a) { a.SetTrigger("BreakAttack"); });
}

void MasterAnimator::Walk(bool walk) {
  HOTFIX(Walk, walk);
  EachAnimator(_turretAnimators, [&](Animator& a) { a.SetBool("Walk", walk); });
  EachAnimator(_animators, [&](Animator& a) { a.SetBool("Walk", walk); });
}

void MasterAnimator::SetWalkSpeed(float speed) {
  HOTFIX(SetWalkSpeed, speed);
  EachAnimator(_animators, [&](Animator& a) { a.SetFloat("WalkSpeed", speed); });
}

Animator* MasterAnimator::TurretAnimator() const {
  HOTFIX(TurretAnimator);
  // Null has two causes: no animator was found at construction, or it has gone since.
  return _turretAnimators.empty() ? nullptr : _turretAnimators.front().Get();
}

int MasterAnimator::Count() const {
  HOTFIX(Count);
  // Counts entries, gone ones included, so a loop up to Count must still expect null from Get.
  return int(_animators.size());
}

Animator* MasterAnimator::Get(int index) const {
  HOTFIX(Get, index);
  return index >= 0 && size_t(index) < _animators.size() ? _animators[size_t(index)].Get() : nullptr;
}

void MasterAnimator::Bind(engine::reflect::ClassBuilder<MasterAnimator>& c) {
  c.Doc("The player's tank's animation commands: attacks to the gun's animator, driving to the others, Walk to all.");
  c.Method("Attack", &MasterAnimator::Attack)
      .Params({"triggerName", "attackPreTime", "attackSpeed"})
      .Doc("on the gun: floats AttackPreTime and AttackSpeed, then the trigger named");
  c.Method("BreakAttack", &MasterAnimator::BreakAttack).Doc("on the gun: trigger BreakAttack");
  c.Method("Walk", &MasterAnimator::Walk).Params({"walk"}).Doc("bool Walk on the gun, then on the others");
  c.Method("SetWalkSpeed", &MasterAnimator::SetWalkSpeed).Params({"speed"}).Doc("float WalkSpeed on all but the gun");
  c.Property("TurretAnimator", &MasterAnimator::TurretAnimator).Doc("the gun's animator, nil for none");
  c.Property("Count", &MasterAnimator::Count).Doc("how many animators besides the gun's");
  c.Method("Get", &MasterAnimator::Get).Params({"index"}).Doc("the other animator at index (from 0), nil when gone");
}

}  // namespace battle
