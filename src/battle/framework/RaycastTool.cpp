/*
 * Turns the battle's questions into single engine physics queries: each method builds a ray or a
 * world-space shape, runs one query against the layer mask and passes on its yes or no. The
 * colliders only supply measurements, read afresh from the collider and its node on each call.
 * CapsuleCast goes through CapsuleCastHit, which hands the hit record to its caller; the other
 * methods drop theirs. No state is kept between calls.
 */
#include "battle/framework/RaycastTool.h"

#include <algorithm>

#include "engine/hotfix/Hotfix.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;
using engine::physics::Physics;
using engine::physics::RaycastHit;

namespace {

// A capsule in world space as the physics query takes it: `top` and `bottom` are the centres of
// the two caps, so the shape reaches one radius beyond each.
struct Capsule {
  Vector3 top, bottom;
  float radius;
};

Capsule CapsuleOf(const engine::physics::CapsuleCollider& capsule) {
  const engine::Transform& node = capsule.GetTransform();
  const Vector3 scale = node.LossyScale();
  const Vector3 centre = node.Position() + capsule.Center();
  // The scaled radius is needed first, because the half length below is measured to the cap
  // centres and so leaves the cap out.
  const float radius = scale.z * capsule.Radius();
  // A capsule shorter than its two caps is a sphere: its end points meet at the centre.
  const float half = std::max(0.0f, capsule.Height() * scale.y * 0.5f - radius);
  // At scale 1, height 2 and radius 0.5 give a half length of 1 - 0.5 = 0.5, so the tips lie 1
  // from the centre. Height 0.8 would give -0.1, which is raised to 0.
  return {centre + half * engine::math::kUp, centre - half * engine::math::kUp, radius};
}

}  // namespace

bool RaycastTool::CheckHitFromTo(Vector3 from, Vector3 to, int layerMask) {
  HOTFIX_STATIC(CheckHitFromTo, from, to, layerMask);
  // Dropping y makes the length the horizontal distance: from (0, 3, 0) to (3, 9, 4) the direction
  // is (3, 0, 4) and the ray is 5 long, starting at (0, 0.5, 0).
  const Vector3 direction(to.x - from.x, 0.0f, to.z - from.z);
  RaycastHit hit;
  return Physics::Raycast(Vector3(from.x, kFlatRayHeight, from.z), direction, hit, glm::length(direction), layerMask);
}

bool RaycastTool::CheckHitDirection(Vector3 from, Vector3 direction, float distance, int layerMask) {
  HOTFIX_STATIC(CheckHitDirection, from, direction, distance, layerMask);
  RaycastHit hit;
  // Unlike CheckHitFromTo, this keeps the start height and the slope of the direction as given.
  return Physics::Raycast(from, direction, hit, distance, layerMask);
}

bool RaycastTool::CapsuleCast(const engine::physics::CapsuleCollider& capsule, Vector3 dir, float maxDistance,
                              int layerMask) {
  HOTFIX_STATIC(CapsuleCast, capsule, dir, maxDistance, layerMask);
  RaycastHit hit;
  return CapsuleCastHit(capsule, dir, maxDistance, layerMask, hit);
}

bool RaycastTool::CapsuleCastHit(const engine::physics::CapsuleCollider& capsule, Vector3 dir, float maxDistance,
                                 int layerMask, RaycastHit& hit) {
  HOTFIX_STATIC(CapsuleCastHit, capsule, dir, maxDistance, layerMask, hit);
  const Capsule c = CapsuleOf(capsule);
  return Physics::CapsuleCast(c.top, c.bottom, c.radius, dir, hit, maxDistance, layerMask);
}

bool RaycastTool::BoxCast(const engine::physics::BoxCollider& box, Vector3 dir, float maxDistance, int layerMask) {
  HOTFIX_STATIC(BoxCast, box, dir, maxDistance, layerMask);
  const engine::Transform& node = box.GetTransform();
  const Vector3 centre = node.Position() + box.Center();
  // The product goes axis by axis: scale (1, 2, 0.5) and size (2, 1, 4) give half extents (1, 1,
  // 1).
  const Vector3 half = node.LossyScale() * box.Size() * 0.5f;
  RaycastHit hit;
  // The half extents are along the box's own axes, so the node's rotation must go with them;
  // without it a turned unit would sweep a box aligned to the world.
  return Physics::BoxCast(centre, half, dir, hit, node.Rotation(), maxDistance, layerMask);
}

void RaycastTool::Bind(engine::reflect::ClassBuilder<RaycastTool>& c) {
  c.Doc("Physics queries shaped for the battle; each answers whether something on the layer mask was hit.");
  c.Static("CheckHitFromTo", &RaycastTool::CheckHitFromTo)
      .Params({"from", "to", "layerMask"})
      .Doc("a ray at height 0.5 from above `from` to above `to`, as long as their horizontal distance");
  c.Static("CheckHitDirection", &RaycastTool::CheckHitDirection)
      .Params({"from", "direction", "distance", "layerMask"})
      .Doc("a ray from `from` along `direction`, `distance` long");
  c.Static("CapsuleCast", &RaycastTool::CapsuleCast)
      .Params({"capsule", "dir", "maxDistance", "layerMask"})
      .Doc("a sweep of the collider's capsule, upright whatever the node's rotation");
  // Four names for five parameters: the hit reference is an output, which a script receives as a
  // result instead of passing it in.
  c.Static("CapsuleCastHit", &RaycastTool::CapsuleCastHit)
      .Params({"capsule", "dir", "maxDistance", "layerMask"})
      .Doc("the same sweep; the first hit as a second result");
  c.Static("BoxCast", &RaycastTool::BoxCast)
      .Params({"box", "dir", "maxDistance", "layerMask"})
      .Doc("a sweep of the collider's box, turned with its node");
}

}  // namespace battle
