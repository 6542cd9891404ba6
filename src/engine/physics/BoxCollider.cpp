#include "engine/physics/BoxCollider.h"

namespace engine::physics {

BoxCollider::BoxCollider() = default;

Vector3 BoxCollider::Size() const { return size_; }
void BoxCollider::SetSize(Vector3 size) {
  size_ = glm::abs(size);
  ShapeChanged();
}
Vector3 BoxCollider::Center() const { return center_; }
void BoxCollider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

geom::Shape BoxCollider::ShapeFor(const Matrix4x4& m) const {
  const Frame f = Frame::Of(m);
  return geom::MakeBox(f.Point(center_, m), geom::dvec3(size_) * 0.5 * f.scale, f.axes);
}

}  // namespace engine::physics
