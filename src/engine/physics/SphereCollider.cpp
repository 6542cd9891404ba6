/*
 * Holds a sphere's radius and centre in local space, reports each change through ShapeChanged, and
 * builds the world-space sphere from whatever matrix is passed in.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include "engine/hotfix/Hotfix.h"

namespace engine::physics {

SphereCollider::SphereCollider() { HOTFIX_CTOR(); }

float SphereCollider::Radius() const {
  HOTFIX(Radius); return radius_; }
void SphereCollider::SetRadius(float radius) {
  HOTFIX(SetRadius, radius);
  radius_ = std::max(radius, 0.0f);
  ShapeChanged();
}
Vector3 SphereCollider::Center() const {
  HOTFIX(Center); return center_; }
void SphereCollider::SetCenter(Vector3 center) {
  HOTFIX(SetCenter, center);
  center_ = center;
  ShapeChanged();
}

geom::Shape SphereCollider::ShapeFor(const Matrix4x4& m) const {
  const Frame f = Frame::Of(m);
  // Scales of 1, 3 and 2 turn radius 0.5 into 1.5, so uneven scaling still gives a round sphere.
  return geom::MakeSphere(f.Point(center_, m), double(radius_) * std::max({f.scale.x, f.scale.y, f.scale.z}));
}

}  // namespace engine::physics
