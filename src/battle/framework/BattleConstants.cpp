// The script-visible surface of the battle's constant holders: BattleConfig, Layer, Tag
// and PawnType, each a global of its own name.

#include "battle/framework/BattleConfig.h"
#include "battle/framework/Layer.h"
#include "battle/framework/PawnType.h"
#include "battle/framework/Tag.h"
#include "engine/reflect/ClassBuilder.h"

namespace battle {

// Fields are bound by address, so a script that assigns one writes the variable the C++ code
// reads. The holders further down pass their constants by value.
void BattleConfig::Bind(engine::reflect::ClassBuilder<BattleConfig>& c) {
  using C = BattleConfig;
  c.Doc(
      "The battle's tuning values (lengths in world units, times in seconds, speeds in units per second). Set them, "
      "if at all, before a battle starts; no component changes them.");
  c.StaticField("Gravity", &C::Gravity).Doc("an arcing bullet's gravity when its parameters give none; monster jumps");
  // Ten times Gravity by default, so a drop falls much faster than an arcing bullet. The two are
  // separate variables, and tuning one leaves the other as it was.
  c.StaticField("DropItemGravity", &C::DropItemGravity).Doc("thrown drops and the split-off monster hop");
  c.StaticField("MonsterBornGravity", &C::MonsterBornGravity).Doc("a monster thrown in at birth");
  c.StaticField("PawnMinDistance", &C::PawnMinDistance).Doc("safety margin added to every capsule sweep of a moving unit");
  // One value with several uses: widening it for bullets without a radius of their own also widens
  // the laser and guardian sweeps.
  c.StaticField("BulletRadius", &C::BulletRadius).Doc("bullet radius when the parameters give 0 or less; laser and guardian sweeps");
  c.StaticField("BulletMinSpeed", &C::BulletMinSpeed).Doc("lowest speed of a decelerating straight bullet");
  c.StaticField("BulletStraightFlyPassCount", &C::BulletStraightFlyPassCount)
      .Doc("passes granted to a straight or tracking bullet whose parameters set Pass");
  c.StaticField("BulletDropInitY", &C::BulletDropInitY).Doc("height above its target at which a dropping bullet starts");
  c.StaticField("BulletHitReturnAngleSpeed", &C::BulletHitReturnAngleSpeed).Doc("no component reads it");
  // At 0.5 each step is half the one before, so the three default steps cover 1 + 0.5 + 0.25 =
  // 1.75 times the first.
  c.StaticField("MoveRepulsedDisRate", &C::MoveRepulsedDisRate).Doc("factor by which each knock-back step shrinks");
  c.StaticField("MoveRepulsedCount", &C::MoveRepulsedCount).Doc("steps of a knock-back");
  c.StaticField("MasterMoveTime", &C::MasterMoveTime).Doc("no component reads it");
  // Element 0 is the lower bound and element 1 the upper, 0.5 and 1.0 seconds by default.
  c.StaticField("DropItemThrowTime", &C::DropItemThrowTime).Doc("lower and upper bound of a thrown drop's flight time");
  // Computed once, when the variable is initialised: 98 × 0.1 = 9.8. A script that changes
  // DropItemGravity later has to set this field too if the ratio is to hold.
  c.StaticField("DropItemBounceMinSpeed", &C::DropItemBounceMinSpeed)
      .Doc("vertical speed under which a bouncing drop stops bouncing (DropItemGravity × 0.1)");
  // With the acceleration below, a drop moves at 15 + 30 × 0.5 = 30 units per second after half a
  // second, having covered 11.25 units.
  c.StaticField("DropItemCollectSpeed", &C::DropItemCollectSpeed).Doc("start speed of a drop flying to its collector");
  c.StaticField("DropItemCollectAcceleration", &C::DropItemCollectAcceleration)
      .Doc("acceleration of a drop flying to its collector");
  c.StaticField("MonsterLookAtTime", &C::MonsterLookAtTime).Doc("a monster's turn towards its move target");
  c.StaticField("MonsterMeleeAttackInterval", &C::MonsterMeleeAttackInterval)
      .Doc("least time between two melee touches of one monster on the player");
  c.StaticField("MonsterBornThrowSpeed", &C::MonsterBornThrowSpeed).Doc("horizontal speed of a monster thrown in at birth");
  c.StaticField("AimLineLen", &C::AimLineLen).Doc("length of each segment of the aiming line");
  c.StaticField("AimLinePointCount", &C::AimLinePointCount).Doc("points of the aiming line");
  c.StaticField("WingmanLookAtTime", &C::WingmanLookAtTime).Doc("no component reads it");
  c.StaticField("WingmanFollowDis", &C::WingmanFollowDis).Doc("follow distance of a wingman behind the player");
  // 4π/3 is 240 degrees a second, so a full circle takes 1.5 seconds whatever the radius.
  c.StaticField("GuardianRadianSpeed", &C::GuardianRadianSpeed).Doc("radians a second of a guardian circling its owner (4π/3)");
  c.StaticField("GuardianRotateRadius", &C::GuardianRotateRadius).Doc("radius of that circle");
  c.StaticField("GuardianHeight", &C::GuardianHeight).Doc("height of that circle above the owner");
  // A length in spite of its name, unlike the hit intervals below, which are times.
  c.StaticField("MoveEventInterval", &C::MoveEventInterval).Doc("distance a monster travels between two move events");
  c.StaticField("FlyHeight", &C::FlyHeight).Doc("height from which a wingman flies in and to which it flies away");
  c.StaticField("DrawLineHitInterval", &C::DrawLineHitInterval).Doc("least time between two hits of one drawn line");
  c.StaticField("LaserHitInterval", &C::LaserHitInterval).Doc("least time between two hits of one laser beam");
}

// The names from Player to MonsterBulletBlock are layer numbers, and the last two are masks. A
// number has to be shifted before it is combined with a mask: Player, 8, becomes 1 << 8 = 256.
void Layer::Bind(engine::reflect::ClassBuilder<Layer>& c) {
  c.Doc("The physics layers of the battle scene, and two masks made of them (bit n stands for layer n).");
  c.Constant("Player", Player);
  c.Constant("Monster", Monster);
  c.Constant("Scene", Scene);
  c.Constant("Bullet", Bullet);
  c.Constant("TileWall", TileWall);
  c.Constant("TileWater", TileWater);
  c.Constant("Wingman", Wingman);
  c.Constant("Guardian", Guardian);
  // A layer number like those above, and part of neither mask below.
  c.Constant("MonsterBulletBlock", MonsterBulletBlock);
  // Bits 10, 12 and 13: 1024 + 4096 + 8192 = 13312.
  c.Constant("StaticBlockLayer", StaticBlockLayer);
  // Bits 10 and 12: 1024 + 4096 = 5120. Water is left out, so it blocks a unit's moves but not a
  // beam.
  c.Constant("BulletBlockLayer", BulletBlockLayer);
}

void Tag::Bind(engine::reflect::ClassBuilder<Tag>& c) {
  c.Doc("The scene tags of the interface camera, the game camera rig and the game camera.");
  c.Constant("GuiCamera", GuiCamera);
  c.Constant("GameCameraRoot", GameCameraRoot);
  c.Constant("MainCamera", MainCamera);
}

// Player, Monster, Wingman and Scene are also names in Layer, where they are integers. These are
// the strings a pawn's PawnType field holds, so the two sets can't stand in for each other.
void PawnType::Bind(engine::reflect::ClassBuilder<PawnType>& c) {
  c.Doc("What kind of unit a pawn is: triggers react only to \"Player\"; bullets treat a \"Scene\" pawn like a wall.");
  c.Constant("Player", Player);
  c.Constant("Monster", Monster);
  c.Constant("Wingman", Wingman);
  c.Constant("Scene", Scene);
}

}  // namespace battle
