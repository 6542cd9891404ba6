#pragma once
// The state behaviours that monster animator controllers carry, by these names:
//
//   MonsterAttackPreStateScript  on an attack's wind-up state: on entry, sets the float
//                                "AttackPreSpeed" (the state's speed multiplier) so that
//                                the state lasts the "AttackPreTime" the scripts asked
//                                for (MonsterAnimator::Attack); 1000 when that is 0 or
//                                less, so the state is all but skipped.
//   MonsterBornStateScript       the same on the birth state, "BornTime" to "BornSpeed".
//   MonsterIdleStateScript       on idle states: on entry, the owner monster's onAnimReset.
//   MonsterAnimStateScript       on attack states: one hit per visit, the owner monster's
//                                onAnimHit with the state's muzzles, raised in the first
//                                update past HitNormalizedTime of the current pass, or on
//                                leaving at the latest; and on entry, the integer
//                                parameter CostIntName (when named) counted down by 1.
//
// The owner is found by MonsterScript::FindOwner from the animator's object: controllers
// on or below a MonsterLod report to nobody.

#include <string>

#include "engine/animation/StateBehaviour.h"

namespace battle {

// The speed multiplier that makes a state of this information last `seconds`: its
// length at multiplier 1 over the time, or 1000 for a time of 0 or less.
float FittedStateSpeed(const engine::AnimatorStateInfo& stateInfo, float seconds);

class MonsterAttackPreStateScript : public engine::StateBehaviour {
  SCRIPT_CLASS(MonsterAttackPreStateScript)

 public:
  MonsterAttackPreStateScript();
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
};

class MonsterBornStateScript : public engine::StateBehaviour {
  SCRIPT_CLASS(MonsterBornStateScript)

 public:
  MonsterBornStateScript();
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
  // The birth time read on the last entry.
  float BornTime() const;

 private:
  float _bornTime = 0;
};

class MonsterIdleStateScript : public engine::StateBehaviour {
  SCRIPT_CLASS(MonsterIdleStateScript)

 public:
  MonsterIdleStateScript();
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
};

class MonsterAnimStateScript : public engine::StateBehaviour {
  SCRIPT_CLASS(MonsterAnimStateScript)

 public:
  MonsterAnimStateScript();

  // An integer parameter counted down on each entry; empty for none.
  std::string CostIntName;
  bool HitEvent = true;
  // The hit moment as a fraction of one pass of the state.
  float HitNormalizedTime = 0;
  int MuzzleIndex = -1;
  int MuzzleIndex1 = -1;
  int MuzzleIndex2 = -1;
  int MuzzleIndex3 = -1;
  int MuzzleIndex4 = -1;
  int MuzzleIndex5 = -1;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
  // The hit of the current visit was raised.
  bool HitRaised() const;

 private:
  void RaiseHit(engine::Animator& animator);

  bool _hitRaised = false;
};

}  // namespace battle
