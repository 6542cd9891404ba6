#pragma once
// A sphere: `radius` about `center` (in the object's own space). Its world radius is the
// radius times the largest of the transform's scales.

#include "engine/physics/Collider.h"

namespace engine::physics {

class SphereCollider final : public Collider {
  SCRIPT_CLASS(SphereCollider)

 public:
  SphereCollider();
  std::string_view TypeName() const override { return "SphereCollider"; }

  float Radius() const;
  void SetRadius(float radius);  // negative values are taken as 0
  Vector3 Center() const;
  void SetCenter(Vector3 center);

  geom::Shape ShapeFor(const Matrix4x4& localToWorld) const override;

 private:
  float radius_ = 0.5f;
  Vector3 center_{0.0f};
};

}  // namespace engine::physics
