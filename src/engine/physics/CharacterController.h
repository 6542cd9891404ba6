#pragma once
// A capsule that moves by collide-and-slide instead of by forces: the player's tank.
// It is a collider in the world, always upright (world y), `height` long with its caps
// and `radius` thick about `center` (the object's own space), scaled like a capsule
// collider along y; queries and other sweeps hit this capsule, and triggers meet it.
//
// Move(motion), in this order:
//   1. depenetration: the capsule is pushed out of what blocks it (a few rounds);
//   2. up to kMaxSlides sweeps of the capsule shrunk by `skinWidth` along what is left of
//      the motion; each stops where the whole capsule would touch what it met, and the
//      rest of the motion is laid along the surface met (its part into the surface
//      dropped). On ground that can be stood on the rest loses its downward part, so the
//      controller does not slide down a walkable slope; against a wall steeper than the
//      slope limit it loses its upward part, so it does not climb one;
//   3. a step: when a wall stops a sideways motion and `stepOffset` > 0, the controller
//      tries the motion lifted by up to stepOffset and takes it when it lands on ground
//      it can stand on;
//   4. depenetration again, so that it never ends inside a collider.
// What blocks it: colliders in the world that are not triggers, not on its own object or
// below it, on layers that meet its own (LayerMatrix). Nothing is swept through, at any
// speed: every sweep is exact.
//
// Flags, from each surface met against world up with L = slopeLimit: Below when the
// surface faces up within L of vertical (ground that can be stood on), Above when it faces
// down within L, Sides otherwise. isGrounded is whether the last Move had Below.
//
// Move on a controller that is not in the world (disabled, inactive) moves nothing and
// answers None. Its own pose reaches the world at once, whatever the sync setting.

#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine::physics {

enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) { return CollisionFlags(int(a) | int(b)); }
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) { return CollisionFlags(int(a) & int(b)); }
constexpr bool Any(CollisionFlags f) { return f != CollisionFlags::None; }

class CharacterController final : public Collider {
  SCRIPT_CLASS(CharacterController)

 public:
  static constexpr int kMaxSlides = 5;

  CharacterController();
  std::string_view TypeName() const override { return "CharacterController"; }

  CollisionFlags Move(Vector3 motion);
  bool IsGrounded() const;
  CollisionFlags Flags() const;  // of the last Move

  float Radius() const;
  void SetRadius(float radius);          // negative values are taken as 0
  float Height() const;
  void SetHeight(float height);          // negative values are taken as 0
  Vector3 Center() const;
  void SetCenter(Vector3 center);
  float SkinWidth() const;
  void SetSkinWidth(float width);        // negative values are taken as 0; at most half the radius counts
  float StepOffset() const;
  void SetStepOffset(float offset);      // negative values are taken as 0
  float SlopeLimit() const;
  void SetSlopeLimit(float degrees);     // kept within 0..90

  geom::Shape ShapeFor(const Matrix4x4& localToWorld) const override;

 private:
  CollisionFlags Classify(const geom::dvec3& normal) const;
  // Collide-and-slide of `shape` (the shrunk capsule) along `motion`; moves `shape`.
  CollisionFlags Slide(geom::Shape& shape, geom::dvec3 motion, bool& blockedSideways);
  bool TryStep(geom::Shape& shape, const geom::dvec3& horizontal, CollisionFlags& flags);

  float radius_ = 0.5f;
  float height_ = 2.0f;
  Vector3 center_{0.0f};
  float skinWidth_ = 0.08f;
  float stepOffset_ = 0.3f;
  float slopeLimit_ = 45.0f;
  CollisionFlags flags_ = CollisionFlags::None;
};

}  // namespace engine::physics
