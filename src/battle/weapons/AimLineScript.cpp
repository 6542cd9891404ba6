/*
 * Traces the aiming polyline by raycast and hands it to the line renderer. Init stores the pawn
 * and the settings and looks up the renderer, Update holds back until the show time, and Rebuild
 * then refills the one point vector that Points exposes. Init has to come first: without a pawn
 * Update does nothing.
 */
#include "battle/weapons/AimLineScript.h"

#include "battle/framework/BattleConfig.h"
#include "battle/framework/Layer.h"
#include "battle/framework/PawnScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"

namespace battle {

using engine::Vector3;
using engine::physics::Physics;
using engine::physics::RaycastHit;

AimLineScript::AimLineScript() { HOTFIX_CTOR(); }

void AimLineScript::Init(PawnScript* pawn, int muzzleIndex, int bounce, int angle, float delayTime) {
  HOTFIX(Init, pawn, muzzleIndex, bounce, angle, delayTime);
  _pawn = pawn;
  _muzzleIndex = muzzleIndex;
  _bounce = bounce;
  _angle = angle;
  _line = GetComponent<engine::LineRenderer>();
  _points.clear();
  // Room for the longest line, so that rebuilding it never allocates.
  _points.reserve(size_t(std::max(BattleConfig::AimLinePointCount, 1)) + 1);
  _showTime = engine::Time::Now() + delayTime;
}

void AimLineScript::Restart(float delayTime) {
  HOTFIX(Restart, delayTime);
  // Points and renderer are emptied together, so neither keeps the old line while Update waits for
  // the new show time.
  _points.clear();
  if (engine::LineRenderer* line = _line.Get()) line->SetPositionCount(0);
  _showTime = engine::Time::Now() + delayTime;
}

const std::vector<Vector3>& AimLineScript::Points() const {
  HOTFIX(Points);
  return _points;
}

float AimLineScript::ShowTime() const {
  HOTFIX(ShowTime);
  return _showTime;
}

void AimLineScript::Update() {
  HOTFIX(Update);
  const PawnScript* pawn = _pawn.Get();
  if (!pawn || engine::Time::Now() < _showTime) return;
  Rebuild(*pawn);
}

void AimLineScript::Rebuild(const PawnScript& pawn) {
  HOTFIX(Rebuild, pawn);
  Vector3 p = pawn.GetAttackPosition(_muzzleIndex);
  Vector3 d = engine::math::Normalized(pawn.GetAttackDirection());
  if (_angle != 0) d = engine::math::AngleAxis(float(_angle), engine::math::kUp) * d;
  _points.clear();
  _points.push_back(p);
  const float len = BattleConfig::AimLineLen;
  // The exit test stands after the push, so even a bounce of 0 gives one segment. With _bounce 2
  // and AimLinePointCount 10, i runs 0, 1, 2: three segments, four points.
  for (int i = 0;; ++i) {
    RaycastHit hit;
    // Stays zero on a miss, which makes dn zero below, so x and z keep their course.
    Vector3 n(0.0f);
    if (Physics::Raycast(p, d, hit, len, Layer::BulletBlockLayer)) {
      p = hit.point;
      n = hit.normal;
    } else {
      // d is not renormalised after a bounce: a segment is len along it.
      p = p + d * len;
    }
    _points.push_back(p);
    if (i >= _bounce || i >= BattleConfig::AimLinePointCount - 1) break;
    // Mirrors x and z about the normal: d (0.6, 0, 0.8) on n (-1, 0, 0) gives dn -0.6 and a new d
    // of (-0.6, 0, 0.8).
    const float dn = d.x * n.x + d.z * n.z;
    d.x -= 2 * dn * n.x;
    d.z -= 2 * dn * n.z;
    // Only the first segment can slope. A d of (0, -0.6, 0.8) goes on as (0, 0, 0.8), so a later
    // miss covers 0.8 of len.
    d.y = 0;
  }
  if (engine::LineRenderer* line = _line.Get()) line->SetPositions(_points);
}

void AimLineScript::Bind(engine::reflect::ClassBuilder<AimLineScript>& c) {
  using A = AimLineScript;
  c.Base<engine::Component>().Doc(
      "A unit's aiming guide: from its fire point along its attack direction, segments of BattleConfig.AimLineLen that "
      "bounce off walls, drawn into the line renderer on this object every frame from the show time on.");
  c.Method("Init", &A::Init)
      .Params({"pawn", "muzzleIndex", "bounce", "angle", "delayTime"})
      .Doc("angle: degrees about world up added to the attack direction; shows delayTime seconds from now");
  c.Method("Restart", &A::Restart).Params({"delayTime"}).Doc("empties the line; shows again delayTime from now");
  c.Property("Points", &A::Points).Doc("the line's points of the last frame; a copy");
  c.Property("ShowTime", &A::ShowTime);
}

}  // namespace battle
