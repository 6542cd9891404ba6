#pragma once
// Physics queries shaped for the battle: a flat ray between two ground points, a plain
// ray, and sweeps of a unit's own capsule or box collider. Each answers true when
// something on the layer mask was hit.

#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/Script.h"

namespace engine::physics {
class BoxCollider;
class CapsuleCollider;
}  // namespace engine::physics

namespace battle {

class RaycastTool {
  SCRIPT_CLASS(RaycastTool)

 public:
  // The height of the flat ray of CheckHitFromTo.
  static constexpr float kFlatRayHeight = 0.5f;

  // A ray at height 0.5 from above `from` towards above `to`, as long as their horizontal
  // distance; the heights of both points are ignored.
  static bool CheckHitFromTo(engine::Vector3 from, engine::Vector3 to, int layerMask);
  static bool CheckHitDirection(engine::Vector3 from, engine::Vector3 direction, float distance, int layerMask);
  // Sweeps the collider's capsule upright (world up, whatever the node's rotation): centre
  // = node position + the collider's centre (neither turned nor scaled), half length =
  // height × scale y × 0.5 − scale z × radius, radius = scale z × radius.
  static bool CapsuleCast(const engine::physics::CapsuleCollider& capsule, engine::Vector3 dir, float maxDistance,
                          int layerMask);
  static bool CapsuleCastHit(const engine::physics::CapsuleCollider& capsule, engine::Vector3 dir, float maxDistance,
                             int layerMask, engine::physics::RaycastHit& hit);
  // Sweeps the collider's box: centre = node position + the collider's centre, half
  // extents = node scale × size × 0.5, turned with the node.
  static bool BoxCast(const engine::physics::BoxCollider& box, engine::Vector3 dir, float maxDistance, int layerMask);
};

}  // namespace battle
