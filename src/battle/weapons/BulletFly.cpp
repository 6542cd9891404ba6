/*
 * Holds what the flight kinds share: the reference to the bullet, a parameter copy each flight may
 * change, and helpers to move the node, read a hit and turn a direction.
 */
#include "battle/framework/PawnScript.h"
#include "battle/framework/PawnType.h"
#include "battle/weapons/BulletScript.h"
#include "battle/weapons/IBulletFly.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;

BulletFly::BulletFly(BulletScript& script, const BulletScriptParam& param)
    : _script(script), _param(param), _transform(script.GetTransform()) {}

// Null once the bullet is gone or no longer flies this object. Listeners run inside the Invoke
// calls, so flights ask again before they go on.
BulletScript* BulletFly::Live() const {
  BulletScript* s = _script.Get();
  return s && s->Flies(this) ? s : nullptr;
}

// LookAt comes first: after the move the node would be facing its own position.
void BulletFly::MoveTo(engine::Transform& node, Vector3 p) {
  node.LookAt(p);
  node.SetPosition(p);
}

PawnScript* BulletFly::PawnOf(const engine::physics::RaycastHit& hit) {
  engine::physics::Collider* c = hit.collider.Get();
  return c ? c->GetGameObject().GetComponent<PawnScript>() : nullptr;
}

bool BulletFly::IsUnit(const PawnScript* pawn) { return pawn && pawn->PawnType != PawnType::Scene; }

Vector3 BulletFly::FlatReflect(Vector3 dir, Vector3 n) {
  // Direction (0.6, 0, 0.8) on normal (0, 0, -1) gives (0.6, 0, -0.8).
  Vector3 r = dir - 2.0f * glm::dot(dir, n) * n;
  r.y = 0;
  return engine::math::Normalized(r);
}

Vector3 BulletFly::TurnAboutUp(Vector3 dir, float degrees) {
  return engine::math::AngleAxis(degrees, engine::math::kUp) * dir;
}

void IBulletFly::Bind(engine::reflect::ClassBuilder<IBulletFly>& c) {
  c.Doc("A flight kind of a bullet: Update steps one frame, Pass redirects it after a pass.");
  c.Method("Update", [](IBulletFly& fly) { fly.Update(); }).Doc("one frame of flight");
  c.Method("Pass", [](IBulletFly& fly, Vector3 dir) { fly.Pass(dir); }).Params({"dir"}).Doc("redirect after a pass");
}

}  // namespace battle
