/*
 * Steers a bullet towards a node, taking the heading afresh each frame so that a moving node is
 * followed. Every Update checks for a lost node, then for arrival, then sweeps the step for hits,
 * and only then moves. Units crossed are reported and flown through, whereas an obstacle ends the
 * flight. The end is only announced through InvokeMoveEnd; the bullet's owner has to stop it.
 */
#include "battle/weapons/BulletReturnFly.h"

#include "battle/framework/PawnScript.h"
#include "battle/weapons/BulletScript.h"
#include "battle/weapons/IBulletFly.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;
using engine::physics::RaycastHit;

BulletReturnFly::BulletReturnFly(BulletScript& script, const BulletScriptParam& param, engine::Transform* target)
    : _script(script),
      _param(param),
      _target(target),
      _transform(script.GetTransform()),
      _startPosition(script.GetTransform().Position()) {
  HOTFIX_CTOR(script, param, target);
}

// Checked again after each reported hit, because a listener may stop, restart or destroy the
// bullet. A running outward flight takes precedence over the return.
BulletScript* BulletReturnFly::Live() const {
  BulletScript* s = _script.Get();
  if (!s || s->IsDestroying() || s->GetGameObject().IsDestroying()) return nullptr;
  return s->ReturnFly().get() == this && !s->Fly() ? s : nullptr;
}

void BulletReturnFly::Update() {
  HOTFIX(Update);
  BulletScript* s = Live();
  if (!s) return;
  engine::Transform& node = s->GetTransform();
  const Vector3 position = node.Position();
  engine::Transform* target = _target.Get();
  if (!target) {
    s->InvokeMoveEnd(position);
    return;
  }
  Vector3 v = target->Position() - position;
  v.y = 0;
  const float a = glm::length(v);
  if (a < kArrivalDistance) {
    s->InvokeMoveEnd(position);
    return;
  }
  // Cannot divide by 0, since a is at least kArrivalDistance here.
  const Vector3 u = v / a;
  const float step = _param.Speed * engine::Time::DeltaTime();
  RaycastHit hit;
  if (s->CheckHit(false, u, hit, step, _param.TargetLayerMask)) {
    PawnScript* pawn = BulletFly::PawnOf(hit);
    // Worked out before the hit is reported, as a listener may destroy the pawn.
    const bool obstacle = !BulletFly::IsUnit(pawn);
    s->InvokeHit(pawn, hit.point, hit.normal, 0, 0);
    if (!Live()) return;
    if (obstacle) {
      // The bullet stays where this frame began and does not move up to the obstacle.
      s->InvokeMoveEnd(position);
      return;
    }
  }
  // The step is not cut short at the node: from 0.6 away a step of 1 lands 0.4 beyond it, which
  // the next frame counts as arrived.
  const Vector3 next = position + u * step;
  BulletFly::MoveTo(node, next);
  if (glm::length(next - _startPosition) > _param.MaxDistance) s->InvokeMoveEnd(next);
}

engine::Transform* BulletReturnFly::Target() const {
  HOTFIX(Target);
  return _target.Get();
}

void BulletReturnFly::Bind(engine::reflect::ClassBuilder<BulletReturnFly>& c) {
  c.Doc(
      "A bullet's flight back to a node (BulletScript.Return): over the ground at Speed, reporting what it "
      "crosses; ends within 0.5 of the node, at an obstacle, or beyond MaxDistance.");
  c.Method("Update", &BulletReturnFly::Update).Doc("one frame of the return");
  c.Property("Target", &BulletReturnFly::Target).Doc("the node it returns to");
}

}  // namespace battle
