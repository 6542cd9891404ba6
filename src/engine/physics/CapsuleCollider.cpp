/*
 * Keeps a capsule's dimensions and turns them into a world-space segment plus radius when a shape
 * is asked for. Setters that accept a value store it and then call ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/hotfix/Hotfix.h"

namespace engine::physics {

CapsuleCollider::CapsuleCollider() { HOTFIX_CTOR(); }

float CapsuleCollider::Radius() const {
  HOTFIX(Radius); return radius_; }
void CapsuleCollider::SetRadius(float radius) {
  HOTFIX(SetRadius, radius);
  radius_ = std::max(radius, 0.0f);
  ShapeChanged();
}
float CapsuleCollider::Height() const {
  HOTFIX(Height); return height_; }
void CapsuleCollider::SetHeight(float height) {
  HOTFIX(SetHeight, height);
  height_ = std::max(height, 0.0f);
  ShapeChanged();
}
int CapsuleCollider::Direction() const {
  HOTFIX(Direction); return direction_; }
void CapsuleCollider::SetDirection(int axis) {
  HOTFIX(SetDirection, axis);
  if (axis < 0 || axis > 2) {
    Log::Errorf("CapsuleCollider on '{}': direction {} is not an axis (0 x, 1 y, 2 z)", Name(), axis);
    return;
  }
  direction_ = axis;
  ShapeChanged();
}
Vector3 CapsuleCollider::Center() const {
  HOTFIX(Center); return center_; }
void CapsuleCollider::SetCenter(Vector3 center) {
  HOTFIX(SetCenter, center);
  center_ = center;
  ShapeChanged();
}

geom::Shape CapsuleCollider::ShapeFor(const Matrix4x4& m) const {
  const Frame f = Frame::Of(m);
  const int k = direction_;
  // With k the capsule's axis, the modulo picks the other two: k 1 gives 2 and 0.
  const double side = std::max(f.scale[(k + 1) % 3], f.scale[(k + 2) % 3]);
  const double radius = double(radius_) * side;
  // Height includes the caps, so the radius comes off each half: radius 0.5, height 2, scale (1,
  // 3, 2) on y give radius 1 and reach 2, 6 long in all.
  const double reach = std::max(double(height_) * 0.5 * f.scale[k] - radius, 0.0);
  const geom::dvec3 c = f.Point(center_, m), axis = f.axes[k] * reach;
  return geom::MakeCapsule(c - axis, c + axis, radius);
}

}  // namespace engine::physics
