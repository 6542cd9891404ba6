/*
 * Holds one ordered list of a monster's animators, built in the constructor, and turns each
 * command into parameter writes on the list's members. Two loops carry the commands: one leaves
 * out animators without a controller, the other reaches every animator still alive. The list never
 * shrinks, so an animator that is destroyed keeps its index and gives null.
 */
#include "battle/units/MonsterAnimator.h"

#include "battle/framework/TurretScript.h"
#include "engine/animation/Animator.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"

namespace battle {

using engine::Animator;

namespace {

// The animators that play: those with a controller.
template <class F>
void EachPlaying(const std::vector<engine::Ref<Animator>>& animators, F f) {
  // The controller is looked up at each command, so an animator that gets one later takes part
  // from the next command on, but has missed the values sent before.
  for (const auto& ref : animators) {
    Animator* a = ref.Get();
    if (a && a->Controller()) f(*a);
  }
}

template <class F>
void Each(const std::vector<engine::Ref<Animator>>& animators, F f) {
  // Makes no controller test, so Freeze also disables animators that have none. Aim, the Drill
  // pair and the two setters by name take this loop too.
  for (const auto& ref : animators) {
    if (Animator* a = ref.Get()) f(*a);
  }
}

}  // namespace

MonsterAnimator::MonsterAnimator(engine::GameObject& owner, TurretScript* turret) {
  HOTFIX_CTOR(owner, turret);
  // Looked up separately so that the turret's animator comes first, and is included even if the
  // turret is not below the monster.
  Animator* first = turret ? turret->GetGameObject().GetComponentInChildren<Animator>() : nullptr;
  if (first) _animators.emplace_back(first);
  std::vector<Animator*> all;
  owner.GetComponentsInChildren<Animator>(all);
  for (Animator* a : all) {
    // The list from the monster down can hold the turret's animator again; skipping it keeps each
    // command from reaching it twice. If the engine gives hull, arm, gun and the gun's is the
    // turret's, the order becomes gun, hull, arm.
    if (a != first) _animators.emplace_back(a);
  }
  // The references were filled just above from live animators, hence no null test. No command here
  // enables an animator again after Freeze.
  for (const auto& a : _animators) a->SetEnabled(true);
}

void MonsterAnimator::Born(float bornTime) {
  HOTFIX(Born, bornTime);
  EachPlaying(_animators, [&](Animator& a) { a.SetFloat("BornTime", bornTime); });
}

void MonsterAnimator::Attack(const std::string& triggerName, float attackPreTime, float attackSpeed) {
  HOTFIX(Attack, triggerName, attackPreTime, attackSpeed);
  EachPlaying(_animators, [&](Animator& a) {
    // Both floats go before the trigger, so that a state entered through it finds this attack's
    // values and not those of the attack before.
    a.SetFloat("AttackPreTime", attackPreTime);
    a.SetFloat("AttackSpeed", attackSpeed);
    a.SetTrigger(triggerName);
  });
}

void MonsterAnimator::BreakAttack() {
  HOTFIX(BreakAttack);
  EachPlaying(_animators, [](Animator& a) { a.SetTrigger("BreakAttack"); });
}

void MonsterAnimator::Walk(bool walk, float walkTime) {
  HOTFIX(Walk, walk, walkTime);
  // The time is written when the walk stops as well: Walk(false, 0) leaves WalkTime at 0, whatever
  // the walk before had set.
  EachPlaying(_animators, [&](Animator& a) {
    a.SetBool("Walk", walk);
    a.SetFloat("WalkTime", walkTime);
  });
}

void MonsterAnimator::WalkBack(bool walkBack) {
  HOTFIX(WalkBack, walkBack);
  EachPlaying(_animators, [&](Animator& a) { a.SetBool("WalkBack", walkBack); });
}

void MonsterAnimator::Aim(bool aim) {
  HOTFIX(Aim, aim);
  Each(_animators, [&](Animator& a) { a.SetBool("Aim", aim); });
}

void MonsterAnimator::SetInteger(const std::string& name, int value) {
  HOTFIX(SetInteger, name, value);
  // The name is passed on unchecked to every live animator, so it has to be one their controllers
  // know.
  Each(_animators, [&](Animator& a) { a.SetInteger(name, value); });
}

void MonsterAnimator::SetTrigger(const std::string& name) {
  HOTFIX(SetTrigger, name);
  Each(_animators, [&](Animator& a) { a.SetTrigger(name); });
}

void MonsterAnimator::DrillUp() {
  HOTFIX(DrillUp);
  // DrillUp and DrillDown write the same bool: the last call wins, and repeating one changes
  // nothing.
  Each(_animators, [](Animator& a) { a.SetBool("Drill", false); });
}

void MonsterAnimator::DrillDown() {
  HOTFIX(DrillDown);
  Each(_animators, [](Animator& a) { a.SetBool("Drill", true); });
}

void MonsterAnimator::Freeze() {
  HOTFIX(Freeze);
  // Only the enabled flag changes. Later commands still write their parameters to a frozen
  // animator, as neither loop looks at that flag.
  Each(_animators, [](Animator& a) { a.SetEnabled(false); });
}

int MonsterAnimator::Count() const {
  HOTFIX(Count);
  // Includes animators that are gone, so a loop from 0 to Count over Get has to expect nulls.
  return int(_animators.size());
}

Animator* MonsterAnimator::Get(int index) const {
  HOTFIX(Get, index);
  // The sign is tested before the cast, since -1 as size_t would be a huge number. With three
  // entries 0 to 2 are looked up, while -1 and 3 give null.
  return index >= 0 && size_t(index) < _animators.size() ? _animators[size_t(index)].Get() : nullptr;
}

void MonsterAnimator::Bind(engine::reflect::ClassBuilder<MonsterAnimator>& c) {
  c.Doc(
      "A monster's animation commands, passed to every animator of the monster (the turret's first). Born, Attack, "
      "BreakAttack, Walk and WalkBack skip an animator without a controller.");
  c.Method("Born", &MonsterAnimator::Born).Params({"bornTime"}).Doc("float BornTime");
  c.Method("Attack", &MonsterAnimator::Attack)
      .Params({"triggerName", "attackPreTime", "attackSpeed"})
      .Doc("floats AttackPreTime and AttackSpeed, then the trigger named");
  c.Method("BreakAttack", &MonsterAnimator::BreakAttack).Doc("trigger BreakAttack");
  c.Method("Walk", &MonsterAnimator::Walk).Params({"walk", "walkTime"}).Doc("bool Walk, float WalkTime");
  c.Method("WalkBack", &MonsterAnimator::WalkBack).Params({"walkBack"}).Doc("bool WalkBack");
  c.Method("Aim", &MonsterAnimator::Aim).Params({"aim"}).Doc("bool Aim");
  c.Method("SetInteger", &MonsterAnimator::SetInteger).Params({"name", "value"});
  c.Method("SetTrigger", &MonsterAnimator::SetTrigger).Params({"name"});
  c.Method("DrillUp", &MonsterAnimator::DrillUp).Doc("bool Drill false");
  c.Method("DrillDown", &MonsterAnimator::DrillDown).Doc("bool Drill true");
  c.Method("Freeze", &MonsterAnimator::Freeze).Doc("disables every animator: the animation stops where it is");
  c.Property("Count", &MonsterAnimator::Count).Doc("how many animators the commands reach");
  c.Method("Get", &MonsterAnimator::Get)
      .Params({"index"})
      .Doc("the animator at index (from 0), nil when gone or out of range");
}

}  // namespace battle
