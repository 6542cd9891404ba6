/*
 * Makes the battle framework's classes known to the script side, one Register call for each. A
 * framework class added later needs its own line here and its header above.
 */
#include "battle/framework/ScriptClasses.h"

#include "battle/framework/BattleConfig.h"
#include "battle/framework/BattleRandom.h"
#include "battle/framework/FindChildTool.h"
#include "battle/framework/Layer.h"
#include "battle/framework/PawnFlash.h"
#include "battle/framework/PawnScript.h"
#include "battle/framework/PawnType.h"
#include "battle/framework/RaycastHitPool.h"
#include "battle/framework/RaycastTool.h"
#include "battle/framework/Tag.h"
#include "battle/framework/TurretScript.h"
#include "engine/reflect/ClassBuilder.h"

namespace battle {

// Nothing here guards against a second call, so being able to repeat it rests on Register
// accepting a class it already knows.
void RegisterFrameworkScriptClasses() {
  using engine::reflect::Register;
  Register<BattleConfig>();
  Register<Layer>();
  Register<Tag>();
  Register<PawnType>();
  Register<BattleRandom>();
  Register<PawnHitFlash>();
  Register<PawnWaitDeadFlash>();
  Register<PawnScript>();
  Register<TurretScript>();
  Register<RaycastTool>();
  Register<RaycastHitPool>();
  Register<FindChildTool>();
}

}  // namespace battle
