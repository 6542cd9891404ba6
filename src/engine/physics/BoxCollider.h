#pragma once
// A box: `size` along the object's own axes, about `center`, turned with the object and
// scaled by its scale along each axis. Its faces, edges and corners are exact: nothing
// rounds them.

#include "engine/physics/Collider.h"

namespace engine::physics {

class BoxCollider final : public Collider {
  SCRIPT_CLASS(BoxCollider)

 public:
  BoxCollider();
  std::string_view TypeName() const override { return "BoxCollider"; }

  Vector3 Size() const;
  void SetSize(Vector3 size);  // negative components are taken as their size
  Vector3 Center() const;
  void SetCenter(Vector3 center);

  geom::Shape ShapeFor(const Matrix4x4& localToWorld) const override;

 private:
  Vector3 size_{1.0f};
  Vector3 center_{0.0f};
};

}  // namespace engine::physics
