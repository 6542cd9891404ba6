/*
 * Ties animator states to the monster's scripts in both directions. On entry, the wind-up and
 * birth states read a wished duration from a float parameter and write back the speed multiplier
 * that FittedStateSpeed works out. The idle and attack states report outward instead, raising
 * events on the MonsterScript found from the animator's object. The attack state also carries a
 * flag from entry through update to exit, which keeps its hit to one per visit.
 */
#include "battle/units/MonsterStateScripts.h"

#include <cmath>

#include "battle/units/MonsterAnimatorHit.h"
#include "battle/units/MonsterScript.h"
#include "engine/animation/Animator.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"

namespace battle {

using engine::Animator;
using engine::AnimatorStateInfo;

namespace {
// The multiplier of a state asked to take no time: over within a frame, all but skipped.
constexpr float kSkipSpeed = 1000.0f;
}  // namespace

float FittedStateSpeed(const AnimatorStateInfo& stateInfo, float seconds) {
  // Written as a negated comparison so that a NaN time also takes this branch and never reaches
  // the division.
  if (!(seconds > 0)) return kSkipSpeed;
  // The length the state reports is at its current multiplier: undo that first.
  const float m = stateInfo.speedMultiplier > 0 ? stateInfo.speedMultiplier : 1.0f;
  // For example, a state reporting 0.5 s at multiplier 2 is 1 s long at multiplier 1; to last 4 s
  // it needs 1 / 4 = 0.25.
  return stateInfo.length * m / seconds;
}

MonsterAttackPreStateScript::MonsterAttackPreStateScript() { HOTFIX_CTOR(); }

void MonsterAttackPreStateScript::OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo,
                                               [[maybe_unused]] int layerIndex) {
  HOTFIX(OnStateEnter, animator, stateInfo, layerIndex);
  // The wished time has to be in AttackPreTime before the state is entered: it is read here once,
  // and a later change waits for the next entry.
  animator.SetFloat("AttackPreSpeed", FittedStateSpeed(stateInfo, animator.GetFloat("AttackPreTime")));
}

MonsterBornStateScript::MonsterBornStateScript() { HOTFIX_CTOR(); }

void MonsterBornStateScript::OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo,
                                          [[maybe_unused]] int layerIndex) {
  HOTFIX(OnStateEnter, animator, stateInfo, layerIndex);
  // Kept as read, before any fitting, so BornTime can report 0 or less while BornSpeed is 1000.
  _bornTime = animator.GetFloat("BornTime");
  animator.SetFloat("BornSpeed", FittedStateSpeed(stateInfo, _bornTime));
}

float MonsterBornStateScript::BornTime() const {
  HOTFIX(BornTime);
  return _bornTime;
}

MonsterIdleStateScript::MonsterIdleStateScript() { HOTFIX_CTOR(); }

void MonsterIdleStateScript::OnStateEnter(Animator& animator, [[maybe_unused]] const AnimatorStateInfo& stateInfo,
                                          [[maybe_unused]] int layerIndex) {
  HOTFIX(OnStateEnter, animator, stateInfo, layerIndex);
  // The owner is looked up on each entry and not kept, so no pointer to a monster outlives the
  // call; without an owner the entry passes silently.
  if (MonsterScript* monster = MonsterScript::FindOwner(&animator.GetGameObject())) monster->onAnimReset.Raise();
}

MonsterAnimStateScript::MonsterAnimStateScript() { HOTFIX_CTOR(); }

void MonsterAnimStateScript::OnStateEnter(Animator& animator, [[maybe_unused]] const AnimatorStateInfo& stateInfo,
                                          [[maybe_unused]] int layerIndex) {
  HOTFIX(OnStateEnter, animator, stateInfo, layerIndex);
  // Opens a new visit. Without this reset a state entered a second time would raise no hit, as the
  // flag is still set from the visit before.
  _hitRaised = false;
  // The count drops once per entry, however many passes the state loops through: 3 becomes 2. No
  // floor is applied, so 0 becomes -1.
  if (!CostIntName.empty()) animator.SetInteger(CostIntName, animator.GetInteger(CostIntName) - 1);
}

void MonsterAnimStateScript::OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo,
                                           [[maybe_unused]] int layerIndex) {
  HOTFIX(OnStateUpdate, animator, stateInfo, layerIndex);
  // After the hit, the remaining updates of the visit end here, so a looping state does not hit
  // again on its next pass.
  if (_hitRaised || !HitEvent) return;
  // The whole part of normalizedTime counts finished passes and the rest is the place in the
  // current one: 2.3 gives 0.3.
  const float f = stateInfo.normalizedTime - std::floor(stateInfo.normalizedTime);
  // The comparison is strict: with the default of 0, the hit comes in the first update whose
  // fraction is above 0. The fraction stays below 1, so a HitNormalizedTime of 1 or more leaves
  // the hit to OnStateExit. An update that steps from 0.85 to 1.05 does not count as past 0.9; the
  // hit then waits for a later pass or the exit.
  if (f > HitNormalizedTime) RaiseHit(animator);
}

void MonsterAnimStateScript::OnStateExit(Animator& animator, [[maybe_unused]] const AnimatorStateInfo& stateInfo,
                                         [[maybe_unused]] int layerIndex) {
  HOTFIX(OnStateExit, animator, stateInfo, layerIndex);
  // Covers a state that is cut short or so brief that no update fell past the hit moment; the
  // attack still delivers its hit.
  if (!_hitRaised && HitEvent) RaiseHit(animator);
}

bool MonsterAnimStateScript::HitRaised() const {
  HOTFIX(HitRaised);
  return _hitRaised;
}

void MonsterAnimStateScript::RaiseHit(Animator& animator) {
  HOTFIX(RaiseHit, animator);
  // Set before the event goes out, so a handler that leads back into this state's callbacks finds
  // the hit already spent. It is also set when no owner is found, which spares the later updates
  // the search.
  _hitRaised = true;
  MonsterScript* monster = MonsterScript::FindOwner(&animator.GetGameObject());
  if (!monster) return;
  // The indices are passed by position, so their order here must match that of MonsterAnimatorHit.
  // Unused muzzles go along as -1, and telling them apart is left to the listeners.
  const MonsterAnimatorHit hit{MuzzleIndex, MuzzleIndex1, MuzzleIndex2, MuzzleIndex3, MuzzleIndex4, MuzzleIndex5};
  monster->onAnimHit.Raise(hit);
}

namespace {

// Binds the one callback that the four state scripts have in common; MonsterAnimStateScript adds
// its update and exit callbacks itself.
template <class T>
void BindCallbacks(engine::reflect::ClassBuilder<T>& c) {
  c.Method("OnStateEnter", &T::OnStateEnter).Params({"animator", "stateInfo", "layerIndex"});
}

}  // namespace

void MonsterAttackPreStateScript::Bind(engine::reflect::ClassBuilder<MonsterAttackPreStateScript>& c) {
  c.Base<engine::StateBehaviour>().Doc(
      "On a wind-up state: on entry, AttackPreSpeed set so that the state lasts AttackPreTime seconds (1000 for 0 "
      "or less).");
  BindCallbacks(c);
}

void MonsterBornStateScript::Bind(engine::reflect::ClassBuilder<MonsterBornStateScript>& c) {
  c.Base<engine::StateBehaviour>().Doc(
      "On the birth state: on entry, BornSpeed set so that the state lasts BornTime seconds (1000 for 0 or less).");
  BindCallbacks(c);
  c.Property("BornTime", &MonsterBornStateScript::BornTime).Doc("the birth time read on the last entry");
}

void MonsterIdleStateScript::Bind(engine::reflect::ClassBuilder<MonsterIdleStateScript>& c) {
  c.Base<engine::StateBehaviour>().Doc("On idle states: on entry, the owner monster's onAnimReset.");
  BindCallbacks(c);
}

void MonsterAnimStateScript::Bind(engine::reflect::ClassBuilder<MonsterAnimStateScript>& c) {
  using S = MonsterAnimStateScript;
  c.Base<engine::StateBehaviour>().Doc(
      "On attack states: one onAnimHit per visit on the owner monster, with the muzzles below, in the first update "
      "past HitNormalizedTime of the pass or on leaving at the latest; on entry, CostIntName counted down by 1.");
  c.Field("CostIntName", &S::CostIntName).Doc("an integer parameter counted down on entry; empty for none");
  c.Field("HitEvent", &S::HitEvent).Doc("whether the state raises a hit (true)");
  c.Field("HitNormalizedTime", &S::HitNormalizedTime).Doc("the hit moment, a fraction of one pass (0)");
  c.Field("MuzzleIndex", &S::MuzzleIndex).Doc("muzzles of the hit, -1 for none");
  c.Field("MuzzleIndex1", &S::MuzzleIndex1);
  c.Field("MuzzleIndex2", &S::MuzzleIndex2);
  c.Field("MuzzleIndex3", &S::MuzzleIndex3);
  c.Field("MuzzleIndex4", &S::MuzzleIndex4);
  c.Field("MuzzleIndex5", &S::MuzzleIndex5);
  BindCallbacks(c);
  c.Method("OnStateUpdate", &S::OnStateUpdate).Params({"animator", "stateInfo", "layerIndex"});
  c.Method("OnStateExit", &S::OnStateExit).Params({"animator", "stateInfo", "layerIndex"});
  c.Property("HitRaised", &S::HitRaised).Doc("the hit of the current visit was raised");
}

}  // namespace battle
