/*
 * Holds a box's size and centre, and builds its world-space geometry from them and a transform
 * matrix on request.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/hotfix/Hotfix.h"

namespace engine::physics {

BoxCollider::BoxCollider() { HOTFIX_CTOR(); }

Vector3 BoxCollider::Size() const {
  HOTFIX(Size); return size_; }
void BoxCollider::SetSize(Vector3 size) {
  HOTFIX(SetSize, size);
  size_ = glm::abs(size);
  ShapeChanged();
}
Vector3 BoxCollider::Center() const {
  HOTFIX(Center); return center_; }
void BoxCollider::SetCenter(Vector3 center) {
  HOTFIX(SetCenter, center);
  center_ = center;
  ShapeChanged();
}

geom::Shape BoxCollider::ShapeFor(const Matrix4x4& m) const {
  const Frame f = Frame::Of(m);
  // MakeBox is given half extents, so size 2 at scale 3 passes 3.
  return geom::MakeBox(f.Point(center_, m), geom::dvec3(size_) * 0.5 * f.scale, f.axes);
}

}  // namespace engine::physics
