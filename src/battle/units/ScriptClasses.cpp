/*
 * Makes the unit classes known to the reflection system in one call, framework classes first.
 * Plain classes go through Register, while the animator state scripts go through
 * RegisterStateBehaviour.
 */
#include "battle/units/ScriptClasses.h"

#include "battle/framework/ScriptClasses.h"
#include "battle/units/IMonsterBorn.h"
#include "battle/units/IMonsterMove.h"
#include "battle/units/MonsterAnimator.h"
#include "battle/units/MonsterAnimatorHit.h"
#include "battle/units/MonsterBornThrow.h"
#include "battle/units/MonsterBornWalk.h"
#include "battle/units/MonsterJumpToDir.h"
#include "battle/units/MonsterLod.h"
#include "battle/units/MonsterMeleeColliderScript.h"
#include "battle/units/MonsterMoveByPath.h"
#include "battle/units/MonsterMoveEventGen.h"
#include "battle/units/MonsterMoveRepulsed.h"
#include "battle/units/MonsterMoveSineToDir.h"
#include "battle/units/MonsterMoveToDir.h"
#include "battle/units/MonsterMoveToTarget.h"
#include "battle/units/MonsterMoveVertical.h"
#include "battle/units/MonsterScript.h"
#include "battle/units/MonsterSplitMoveToDir.h"
#include "battle/units/MonsterStateScripts.h"
#include "battle/units/PawnPusher.h"
#include "engine/animation/RegisterStateBehaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace battle {

void RegisterUnitsScriptClasses() {
  using engine::reflect::Register;
  RegisterFrameworkScriptClasses();
  Register<MonsterAnimatorHit>();
  Register<MonsterAnimator>();
  Register<MonsterMoveEventGen>();
  Register<MonsterLod>();
  Register<IMonsterBorn>();
  Register<MonsterBornThrow>();
  Register<MonsterBornWalk>();
  // The base stands ahead of its kinds, which name it through Base in their Bind, as
  // MonsterSplitMoveToDir does. A new kind of move belongs in the group below.
  Register<IMonsterMove>();
  Register<MonsterMoveToDir>();
  Register<MonsterMoveByPath>();
  Register<MonsterMoveToTarget>();
  Register<MonsterJumpToDir>();
  Register<MonsterMoveVertical>();
  Register<MonsterSplitMoveToDir>();
  Register<MonsterMoveSineToDir>();
  Register<MonsterMoveRepulsed>();
  Register<MonsterScript>();
  Register<MonsterMeleeColliderScript>();
  Register<PawnPusher>();
  // Controllers refer to these by name, so they are registered with the animators as well. A new
  // state script needs this call and not the plain Register, or a controller that names it would
  // not find it.
  engine::RegisterStateBehaviour<MonsterAttackPreStateScript>();
  engine::RegisterStateBehaviour<MonsterBornStateScript>();
  engine::RegisterStateBehaviour<MonsterIdleStateScript>();
  engine::RegisterStateBehaviour<MonsterAnimStateScript>();
}

}  // namespace battle
