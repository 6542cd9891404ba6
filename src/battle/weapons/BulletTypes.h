#pragma once
// The records a bullet starts from and reports with, and the listener lists of its
// events.

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace battle {

// What starts a bullet (BulletScript::Init). A copy wherever it is handed on.
struct BulletScriptParam {
  SCRIPT_VALUE(BulletScriptParam)

  int ID = 0;
  // 0 or less: BattleConfig::BulletRadius.
  float Radius = 0;
  // The flight kind, 1 to 10; any other value gives a bullet without flight.
  int FlyType = 0;
  float FlyParam1 = 0;
  float FlyParam2 = 0;
  // Whether the bullet's own sphere collider is on, so that other weapons can hit it.
  bool CanBeHit = false;
  // Any length.
  engine::Vector3 Direction{0.0f};
  engine::Vector3 TargetPosition{0.0f};
  // World units a second (the flamer reads it as a delay in seconds).
  float Speed = 0;
  // The flight ends farther than this from where the flight, or its last pass, began.
  float MaxDistance = 0;
  int TargetLayerMask = 0;
  // A pawn whose hits are not reported until something else has been hit (0: none).
  int LastHitPawnID = 0;
  int BounceCount = 0;
  int CurBounceCount = 0;
  bool Pass = false;
  bool Pierce = false;
  // The arcing kind's gravity; 0 or less: BattleConfig::Gravity.
  float Gravity = 0;
};

// What a hit event carries.
struct BulletHitInfo {
  SCRIPT_VALUE(BulletHitInfo)

  // 0 when no pawn was hit (a wall, the ground).
  int PawnID = 0;
  engine::Vector3 Position{0.0f};
  // The surface normal, or (0, 0, 1) for a landing without a surface.
  engine::Vector3 Normal{0.0f};
  // Pawns pierced before this hit.
  int PierceCount = 0;
  // Bounces made so far, a bounce made at this very hit included.
  int BounceCount = 0;
};

// position
using OnMoveEndHandler = engine::Event<engine::Vector3>;
using OnHitHandler = engine::Event<const BulletHitInfo&>;
// id of the other bullet, hit point, normal
using OnHitBulletHandler = engine::Event<int, engine::Vector3, engine::Vector3>;
// hit point, pawn id
using OnPassHandler = engine::Event<engine::Vector3, int>;
// bounce point, new direction, bounce count
using OnBounceHandler = engine::Event<engine::Vector3, engine::Vector3, int>;

}  // namespace battle
