#pragma once
// A capsule: a cylinder with a half sphere on each end, `height` long from end to end
// (the caps counted), `radius` thick, along the object's own x, y or z axis
// (`direction` 0, 1 or 2; y by default), about `center`. Scaled, its length follows the
// scale along its axis and its radius the larger of the two other scales; a height
// below twice the radius makes a sphere.

#include "engine/physics/Collider.h"

namespace engine::physics {

class CapsuleCollider final : public Collider {
  SCRIPT_CLASS(CapsuleCollider)

 public:
  CapsuleCollider();
  std::string_view TypeName() const override { return "CapsuleCollider"; }

  float Radius() const;
  void SetRadius(float radius);  // negative values are taken as 0
  float Height() const;
  void SetHeight(float height);  // negative values are taken as 0
  int Direction() const;
  void SetDirection(int axis);   // 0 x, 1 y, 2 z; others are logged and ignored
  Vector3 Center() const;
  void SetCenter(Vector3 center);

  geom::Shape ShapeFor(const Matrix4x4& localToWorld) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
  Vector3 center_{0.0f};
};

}  // namespace engine::physics
