#pragma once
// The base of every collider: a shape on a scene object that the collision world knows
// while the collider is enabled and its object active in the hierarchy. It lives on its
// object's layer and follows its object's transform, position, rotation and scale (see
// each shape for how a scale grows it). A trigger collider is found by queries (unless
// they say otherwise) and meets other colliders for trigger calls; it blocks no
// character controller.
//
// Enabling, disabling, the trigger flag and the shape's own values (radius, size, ...)
// reach the world at once; moves of the transform reach it as Physics.h says.

#include <cstdint>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/physics/Geometry.h"
#include "engine/reflect/Script.h"
#include "engine/scene/Component.h"

namespace engine::physics {

class CollisionWorld;

class Collider : public Component {
  SCRIPT_CLASS(Collider)

 public:
  ~Collider() override;
  std::string_view TypeName() const override { return "Collider"; }

  bool IsTrigger() const;
  void SetIsTrigger(bool trigger);

  // True while the collision world holds this collider (enabled, active in hierarchy).
  bool InWorld() const { return body_ >= 0; }
  // The world-space shape for a transform's local-to-world matrix.
  virtual geom::Shape ShapeFor(const Matrix4x4& localToWorld) const = 0;
  // The shape as the transform places it now.
  geom::Shape CurrentShape() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  // Subclasses call this when a value of their shape changed.
  void ShapeChanged();
  // The world holding this collider; null while it is not in one.
  CollisionWorld* World() const { return world_; }

 private:
  friend class CollisionWorld;
  CollisionWorld* world_ = nullptr;
  int32_t body_ = -1;
  bool isTrigger_ = false;
};

// The parts of a local-to-world matrix that shapes are made of: the translation, the
// axes (unit, at right angles) and the scale along each.
struct Frame {
  geom::dvec3 origin;
  geom::dmat3 axes;
  geom::dvec3 scale;
  static Frame Of(const Matrix4x4& m);
  geom::dvec3 Point(const Vector3& local, const Matrix4x4& m) const;
};

}  // namespace engine::physics
