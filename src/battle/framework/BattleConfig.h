#pragma once
// The battle's tuning values: gravities, radii, speeds, times and counts that every battle
// component reads. Set once, before the battle starts (the scripts may tune them then);
// no component changes them. Lengths in world units, times in seconds, speeds in world
// units per second.

#include <vector>

#include "engine/reflect/Script.h"

namespace battle {

class BattleConfig {
  SCRIPT_CLASS(BattleConfig)

 public:
  static inline float Gravity = 9.8f;
  static inline float DropItemGravity = 98.0f;
  static inline float MonsterBornGravity = 19.6f;
  static inline float PawnMinDistance = 0.2f;
  static inline float BulletRadius = 0.4f;
  static inline float BulletMinSpeed = 1.0f;
  static inline int BulletStraightFlyPassCount = 2;
  static inline float BulletDropInitY = 33.0f;
  static inline float BulletHitReturnAngleSpeed = 10.0f;
  static inline float MoveRepulsedDisRate = 0.5f;
  static inline int MoveRepulsedCount = 3;
  static inline float MasterMoveTime = 0.4f;
  // The lower and upper bound of a thrown drop's flight time.
  static inline std::vector<float> DropItemThrowTime{0.5f, 1.0f};
  // Follows from DropItemGravity when the holder is set up.
  static inline float DropItemBounceMinSpeed = DropItemGravity * 0.1f;
  static inline float DropItemCollectSpeed = 15.0f;
  static inline float DropItemCollectAcceleration = 30.0f;
  static inline float MonsterLookAtTime = 0.5f;
  static inline float MonsterMeleeAttackInterval = 1.0f;
  static inline float MonsterBornThrowSpeed = 15.0f;
  static inline float AimLineLen = 40.0f;
  static inline int AimLinePointCount = 4;
  static inline float WingmanLookAtTime = 0.3f;
  static inline float WingmanFollowDis = 4.0f;
  // 4π/3 radians a second.
  static inline float GuardianRadianSpeed = 4.1887903f;
  static inline float GuardianRotateRadius = 5.0f;
  static inline float GuardianHeight = 1.5f;
  static inline float MoveEventInterval = 0.5f;
  static inline float FlyHeight = 100.0f;
  static inline float DrawLineHitInterval = 0.5f;
  static inline float LaserHitInterval = 0.5f;
};

}  // namespace battle
