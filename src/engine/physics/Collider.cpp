/*
 * Ties a collider's life to the collision world: enabling adds it, disabling or destroying takes
 * it out, and a new trigger flag or shape value is passed on while it holds a body there. The rest
 * splits a local-to-world matrix into the origin, right-angled axes and scale that shapes are
 * built from.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/physics/CollisionWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/scene/Transform.h"

namespace engine::physics {

Collider::~Collider() {
  if (world_ && body_ >= 0) world_->Remove(*this);
}

bool Collider::IsTrigger() const {
  HOTFIX(IsTrigger); return isTrigger_; }

void Collider::SetIsTrigger(bool trigger) {
  HOTFIX(SetIsTrigger, trigger);
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (world_ && body_ >= 0) world_->TriggerChanged(*this);
}

geom::Shape Collider::CurrentShape() const { return ShapeFor(GetTransform().LocalToWorldMatrix()); }

void Collider::OnEnable() { CollisionWorld::Current().Add(*this); }

void Collider::OnDisable() {
  if (world_ && body_ >= 0) world_->Remove(*this);
}

void Collider::ShapeChanged() {
  if (world_ && body_ >= 0) world_->ShapeChanged(*this);
}

Frame Frame::Of(const Matrix4x4& m) {
  using geom::dvec3;
  Frame f;
  f.origin = dvec3(m[3]);
  dvec3 col[3] = {dvec3(m[0]), dvec3(m[1]), dvec3(m[2])};
  for (int i = 0; i < 3; ++i) f.scale[i] = glm::length(col[i]);
  // Unit axes at right angles even under a sheared or flattened matrix: x as it is, y
  // made square to it, z square to both on the side the matrix's z points to.
  dvec3 x = f.scale.x > 1e-12 ? col[0] / f.scale.x : dvec3(1, 0, 0);
  // With x = (1,0,0) and a sheared column (0.5,1,0) the dot is 0.5, which leaves (0,1,0); scale.y
  // keeps the full column length, about 1.118.
  dvec3 y = col[1] - x * glm::dot(x, col[1]);
  double ylen = glm::length(y);
  if (ylen > 1e-12) {
    y /= ylen;
  } else {
    y = std::abs(x.y) < 0.9 ? glm::normalize(glm::cross(glm::cross(x, dvec3(0, 1, 0)), x)) : glm::normalize(glm::cross(x, dvec3(1, 0, 0)));
  }
  dvec3 z = glm::cross(x, y);
  // Scale is a length and carries no sign, so a mirrored matrix shows in the axes instead: a z
  // column of (0,0,-1) turns the cross product (0,0,1) round.
  if (glm::dot(z, col[2]) < 0) z = -z;
  f.axes = geom::dmat3(x, y, z);
  return f;
}

geom::dvec3 Frame::Point(const Vector3& local, const Matrix4x4& m) const {
  return origin + geom::dvec3(m[0]) * double(local.x) + geom::dvec3(m[1]) * double(local.y) +
         geom::dvec3(m[2]) * double(local.z);
}

Transform* RaycastHit::GetTransform() const {
  Collider* c = collider.Get();
  return c ? &c->GetTransform() : nullptr;
}

}  // namespace engine::physics
