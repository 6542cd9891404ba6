#pragma once
// The script-visible classes of the weapons, each a global of its own name: BulletScript,
// BulletScriptParam, BulletHitInfo, IBulletFly and its ten kinds (BulletFlyStraight,
// BulletFlyParabolic, BulletFlyDrop, BulletFlyFxChain, BulletFlyLaser, BulletFlyFlamer,
// BulletFlyCrook, BulletFlyTrack, BulletFlySine, BulletFlyBezier) and BulletReturnFly.
// Registers the battle framework's classes first. Call before creating a Lua machine;
// idempotent.

namespace battle {

void RegisterWeaponsScriptClasses();

}  // namespace battle
