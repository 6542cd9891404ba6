/*
 * Registers the weapons' script classes with the reflection layer in one call, after those of the
 * battle framework.
 */
#include "battle/weapons/ScriptClasses.h"

#include "battle/framework/ScriptClasses.h"
#include "battle/weapons/BulletFlyBezier.h"
#include "battle/weapons/BulletFlyCrook.h"
#include "battle/weapons/BulletFlyDrop.h"
#include "battle/weapons/BulletFlyFlamer.h"
#include "battle/weapons/BulletFlyFxChain.h"
#include "battle/weapons/BulletFlyLaser.h"
#include "battle/weapons/BulletFlyParabolic.h"
#include "battle/weapons/BulletFlySine.h"
#include "battle/weapons/BulletFlyStraight.h"
#include "battle/weapons/BulletFlyTrack.h"
#include "battle/weapons/BulletReturnFly.h"
#include "battle/weapons/BulletScript.h"
#include "engine/reflect/ClassBuilder.h"

namespace battle {

void RegisterWeaponsScriptClasses() {
  using engine::reflect::Register;
  RegisterFrameworkScriptClasses();
  // The flight record and the hit info go in ahead of the flights and the bullet that work with
  // them.
  Register<BulletScriptParam>();
  Register<BulletHitInfo>();
  // The flight interface is registered before its ten kinds; keep that order when adding a kind,
  // so that the base is known by the time a derived class is bound.
  Register<IBulletFly>();
  Register<BulletFlyStraight>();
  Register<BulletFlyParabolic>();
  Register<BulletFlyDrop>();
  Register<BulletFlyFxChain>();
  Register<BulletFlyLaser>();
  Register<BulletFlyFlamer>();
  Register<BulletFlyCrook>();
  Register<BulletFlyTrack>();
  Register<BulletFlySine>();
  Register<BulletFlyBezier>();
  Register<BulletReturnFly>();
  Register<BulletScript>();
}

}  // namespace battle
