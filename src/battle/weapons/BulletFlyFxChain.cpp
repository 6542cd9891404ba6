/*
 * Stretches a chain effect to its target and tests along it. The constructor fixes the direction,
 * length and scale once, and Update reuses them without moving the node, so a target that moves
 * later does not bend the chain.
 */
#include "battle/weapons/BulletFlyFxChain.h"

#include "battle/weapons/BulletScript.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;
using engine::physics::RaycastHit;

BulletFlyFxChain::BulletFlyFxChain(BulletScript& script, const BulletScriptParam& param)
    : BulletFly(script, param),
      _startPosition(script.GetTransform().Position()),
      _targetPosition(param.TargetPosition + Vector3(0.0f, 1.0f, 0.0f)) {
  HOTFIX_CTOR(script, param);
  _totalDis = glm::length(_targetPosition - _startPosition);
  // From (0, 1, 0) to TargetPosition (3, 0, 4) the end point is (3, 1, 4), the span 5 and the
  // direction (0.6, 0, 0.8). A span of about nothing gives a zero direction instead of dividing by
  // it.
  _dir = _totalDis > engine::math::kNormalizeEpsilon ? (_targetPosition - _startPosition) / _totalDis : Vector3(0.0f);
  engine::Transform& node = script.GetTransform();
  node.LookAt(_targetPosition);
  node.SetLocalScale(Vector3(1.0f, 1.0f, _totalDis));
}

void BulletFlyFxChain::Update() {
  HOTFIX(Update);
  BulletScript* s = Live();
  if (!s) return;
  RaycastHit hit;
  // One hit at most is reported per frame, and it does not shorten the chain: the move end still
  // names the target point.
  if (s->CheckHit(_first, _dir, hit, _totalDis, _param.TargetLayerMask)) {
    s->InvokeHit(PawnOf(hit), hit.point, hit.normal, 0, 0);
    if (!Live()) return;
  }
  s->InvokeMoveEnd(_targetPosition);
  _first = false;
}

void BulletFlyFxChain::Pass([[maybe_unused]] Vector3 dir) {
  HOTFIX(Pass, dir);
  if (BulletScript* s = Live()) s->InvokeMoveEnd(s->GetTransform().Position());
}

float BulletFlyFxChain::TotalDis() const {
  HOTFIX(TotalDis);
  return _totalDis;
}

void BulletFlyFxChain::Bind(engine::reflect::ClassBuilder<BulletFlyFxChain>& c) {
  c.Base<IBulletFly>().Doc(
      "Flight kind 4: a chain from the bullet to one unit above TargetPosition, swept every frame without moving; "
      "ends at the target point every frame.");
  c.Method("Update", &BulletFlyFxChain::Update);
  c.Method("Pass", &BulletFlyFxChain::Pass).Params({"dir"}).Doc("ends the flight where the bullet is");
  c.Property("TotalDis", &BulletFlyFxChain::TotalDis).Doc("the span's length");
}

}  // namespace battle
