/*
 * Moves a bullet along a curve by the clock instead of adding up steps. The constructor builds the
 * curve; each Update turns the elapsed time into a curve point, sweeps the straight line from the
 * node to that point, and then either ends at a hit or moves on. BuildBezier can be called again
 * in flight, since it starts from the bullet's current position and resets start and total time
 * together.
 */
#include "battle/weapons/BulletFlyBezier.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "battle/framework/BattleRandom.h"
#include "battle/weapons/BulletScript.h"
#include "core/BezierMaker.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

using core::BezierMaker;

namespace battle {

using engine::Vector3;
using engine::physics::RaycastHit;

namespace {
// Layers 0 to 10 (Player, Monster, Scene and all below) are never hit on the way.
constexpr int kLowLayers = (1 << 11) - 1;
}  // namespace

BulletFlyBezier::BulletFlyBezier(BulletScript& script, const BulletScriptParam& param)
    : BulletFly(script, param), _targetLayerMask(param.TargetLayerMask & ~kLowLayers) {
  HOTFIX_CTOR(script, param);
  BuildBezier();
}

BulletFlyBezier::~BulletFlyBezier() = default;

void BulletFlyBezier::BuildBezier() {
  HOTFIX(BuildBezier);
  BulletScript* s = _script.Get();
  // Without a bullet no curve is made, which is why Update and PointAt test _bezier.
  if (!s) return;
  const Vector3 p0 = s->GetTransform().Position();
  const Vector3 target = _param.TargetPosition;
  const float d = glm::length(p0 - target);
  const Vector3 v = BattleRandom::OnUnitSphere();
  // The offset grows with the distance, and abs keeps it from pointing down. For d 10 and v (0,
  // -1, 0), o is (0, 10, 0): the second control point lies 1 above the midpoint, the third 3 above
  // the target.
  const Vector3 o = d * Vector3(v.x, std::abs(v.y), v.z);
  _bezier = std::make_unique<BezierMaker>(
      std::vector<Vector3>{p0, p0 + 0.5f * (target - p0) + 0.1f * o, target + 0.3f * o, target});
  _startTime = engine::Time::Now();
  // Taken from the straight distance, not the longer curve: 10 units at Speed 5 take 2 seconds.
  _totalTime = d / _param.Speed;
}

void BulletFlyBezier::Update() {
  HOTFIX(Update);
  BulletScript* s = Live();
  if (!s || !_bezier) return;
  engine::Transform& node = s->GetTransform();
  const float elapsed = engine::Time::Now() - _startTime;
  // A curve of no time (no distance to fly) is flown at once.
  const float t = _totalTime > 0 ? elapsed / _totalTime : std::numeric_limits<float>::infinity();
  // The clamp puts a late frame, or the infinite t of a curve without length, exactly on the
  // target.
  const Vector3 p = _bezier->Bezier(std::min(t, 1.0f));
  const Vector3 seg = p - node.Position();
  const float step = glm::length(seg);
  // A step too short to have a direction gives a zero vector instead of a division by nearly
  // nothing.
  const Vector3 u = step > engine::math::kNormalizeEpsilon ? seg / step : Vector3(0.0f);
  RaycastHit hit;
  if (s->CheckHit(false, u, hit, step, _targetLayerMask)) {
    MoveTo(node, hit.point);
    s->InvokeHit(PawnOf(hit), hit.point, hit.normal, 0, 0);
    // A hit listener may already have ended this flight, and then no move end is raised for it.
    if (Live()) s->InvokeMoveEnd(hit.point);
    return;
  }
  MoveTo(node, p);
  // At exactly 1 the bullet stands on the target and the flight lasts another frame; only a t past
  // 1 lands.
  if (t > 1) {
    s->InvokeHit(nullptr, p, kLandingNormal, 0, 0);
    if (Live()) s->InvokeMoveEnd(p);
  }
}

void BulletFlyBezier::Pass([[maybe_unused]] Vector3 dir) { HOTFIX(Pass, dir); }

int BulletFlyBezier::TargetLayerMask() const {
  HOTFIX(TargetLayerMask);
  return _targetLayerMask;
}

float BulletFlyBezier::TotalTime() const {
  HOTFIX(TotalTime);
  return _totalTime;
}

Vector3 BulletFlyBezier::PointAt(float progress) const {
  HOTFIX(PointAt, progress);
  // Progress is passed on as given, without the clamp that Update applies.
  return _bezier ? _bezier->Bezier(progress) : Vector3(0.0f);
}

void BulletFlyBezier::Bind(engine::reflect::ClassBuilder<BulletFlyBezier>& c) {
  c.Base<IBulletFly>().Doc(
      "Flight kind 10: a random cubic Bezier curve (BattleRandom) to TargetPosition in distance / Speed seconds, "
      "hitting only layers 11 and up on the way; its arrival is a hit without pawn.");
  c.Method("Update", &BulletFlyBezier::Update);
  c.Method("Pass", &BulletFlyBezier::Pass).Params({"dir"}).Doc("ignored");
  c.Method("BuildBezier", &BulletFlyBezier::BuildBezier).Doc("makes the curve from here to the target and restarts its clock");
  c.Property("TargetLayerMask", &BulletFlyBezier::TargetLayerMask).Doc("the mask in effect, bits 0 to 10 cleared");
  c.Property("TotalTime", &BulletFlyBezier::TotalTime).Doc("the flight time, distance / Speed");
  c.Method("PointAt", &BulletFlyBezier::PointAt).Params({"progress"}).Doc("the curve's point; 0 the start, 1 the target");
}

}  // namespace battle
