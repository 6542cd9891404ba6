#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace engine::physics {

SphereCollider::SphereCollider() = default;

float SphereCollider::Radius() const { return radius_; }
void SphereCollider::SetRadius(float radius) {
  radius_ = std::max(radius, 0.0f);
  ShapeChanged();
}
Vector3 SphereCollider::Center() const { return center_; }
void SphereCollider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

geom::Shape SphereCollider::ShapeFor(const Matrix4x4& m) const {
  const Frame f = Frame::Of(m);
  return geom::MakeSphere(f.Point(center_, m), double(radius_) * std::max({f.scale.x, f.scale.y, f.scale.z}));
}

}  // namespace engine::physics
