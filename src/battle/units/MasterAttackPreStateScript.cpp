/*
 * Writes one animator parameter from another each time its state is entered: AttackPreTime goes
 * in, AttackPreSpeed comes out. AttackPreTime therefore has to be set on the same animator before
 * the trigger that leads into this state.
 */
#include "battle/units/MasterAttackPreStateScript.h"

#include "battle/units/MonsterStateScripts.h"
#include "engine/animation/Animator.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace battle {

MasterAttackPreStateScript::MasterAttackPreStateScript() { HOTFIX_CTOR(); }

void MasterAttackPreStateScript::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                                              [[maybe_unused]] int layerIndex) {
  HOTFIX(OnStateEnter, animator, stateInfo, layerIndex);
  // The time is read once per entry, so changing AttackPreTime while the state plays leaves
  // AttackPreSpeed as it is until the state is entered again.
  animator.SetFloat("AttackPreSpeed", FittedStateSpeed(stateInfo, animator.GetFloat("AttackPreTime")));
}

void MasterAttackPreStateScript::Bind(engine::reflect::ClassBuilder<MasterAttackPreStateScript>& c) {
  c.Base<engine::StateBehaviour>().Doc(
      "On the tank gun's wind-up state: on entry, AttackPreSpeed set so that the state lasts AttackPreTime seconds "
      "(1000 for 0 or less).");
  c.Method("OnStateEnter", &MasterAttackPreStateScript::OnStateEnter).Params({"animator", "stateInfo", "layerIndex"});
}

}  // namespace battle
