#pragma once
// On the tank gun's attack wind-up state: on entry, sets the float "AttackPreSpeed" (the
// state's speed multiplier) so that the state lasts the "AttackPreTime" the scripts asked
// for (MasterAnimator::Attack); 1000 when that is 0 or less, so it is all but skipped.

#include "engine/animation/StateBehaviour.h"

namespace battle {

class MasterAttackPreStateScript : public engine::StateBehaviour {
  SCRIPT_CLASS(MasterAttackPreStateScript)

 public:
  MasterAttackPreStateScript();
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
};

}  // namespace battle
