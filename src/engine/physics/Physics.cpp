/*
 * Turns the static query calls into shapes from the geometry code and hands them to the current
 * collision world, which does the searching. Rays become spheres of radius zero, so casts of every
 * kind share the world's Cast and CastAll, and overlap queries share Overlap. Radii and rotations
 * are tidied here before a shape is built. The settings and layer calls also pass straight to the
 * world, so this class holds no state of its own.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/CollisionWorld.h"
#include "engine/hotfix/Hotfix.h"

namespace engine::physics {

namespace {

using geom::dvec3;

// Asked for on every call and never stored, so each query reaches the world that is current at
// that moment.
CollisionWorld& World() { return CollisionWorld::Current(); }

// A negative radius, and NaN too since it fails the comparison, counts as 0.
double Radius(float r) { return r > 0 ? double(r) : 0.0; }

geom::Shape Box(Vector3 center, Vector3 halfExtents, Quaternion orientation) {
  const float len = glm::length(orientation);
  // MakeBox needs orthonormal axes, which only a unit quaternion gives. One of length 2 is scaled
  // down, and an all-zero one, which has no direction to scale, becomes no rotation.
  const Quaternion q = len > 1e-6f ? orientation / len : math::kIdentity;
  return geom::MakeBox(dvec3(center), glm::abs(dvec3(halfExtents)), geom::dmat3(glm::mat3_cast(glm::dquat(q))));
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask, Triggers triggers) {
  // The macro gets the method's name and its parameters in the order of the signature, so a
  // changed signature must be changed here too.
  HOTFIX_STATIC(Raycast, origin, direction, hit, maxDistance, layerMask, triggers);
  return World().Cast(geom::MakeSphere(dvec3(origin), 0), direction, maxDistance, layerMask, triggers, hit);
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                             int layerMask, Triggers triggers) {
  // The span's size is the only limit on the number of hits. The forms that fill a span go
  // straight to the world without a HOTFIX_STATIC line.
  return World().CastAll(geom::MakeSphere(dvec3(origin), 0), direction, maxDistance, layerMask, triggers, results);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                         Triggers triggers) {
  HOTFIX_STATIC(SphereCast, origin, radius, direction, hit, maxDistance, layerMask, triggers);
  // With a radius of zero or less this is the same cast as Raycast.
  return World().Cast(geom::MakeSphere(dvec3(origin), Radius(radius)), direction, maxDistance, layerMask, triggers, hit);
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                                float maxDistance, int layerMask, Triggers triggers) {
  return World().CastAll(geom::MakeSphere(dvec3(origin), Radius(radius)), direction, maxDistance, layerMask, triggers,
                         results);
}

bool Physics::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                          float maxDistance, int layerMask, Triggers triggers) {
  HOTFIX_STATIC(CapsuleCast, point1, point2, radius, direction, hit, maxDistance, layerMask, triggers);
  // Equal points give a segment of no length, which the geometry code treats as a point, so the
  // capsule acts as a sphere.
  return World().Cast(geom::MakeCapsule(dvec3(point1), dvec3(point2), Radius(radius)), direction, maxDistance, layerMask,
                      triggers, hit);
}

int Physics::CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                 std::span<RaycastHit> results, float maxDistance, int layerMask, Triggers triggers) {
  return World().CastAll(geom::MakeCapsule(dvec3(point1), dvec3(point2), Radius(radius)), direction, maxDistance,
                         layerMask, triggers, results);
}

bool Physics::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit, Quaternion orientation,
                      float maxDistance, int layerMask, Triggers triggers) {
  HOTFIX_STATIC(BoxCast, center, halfExtents, direction, hit, orientation, maxDistance, layerMask, triggers);
  // halfExtents run from the centre to the faces, so a box 2 wide takes 1; their signs do not
  // matter.
  return World().Cast(Box(center, halfExtents, orientation), direction, maxDistance, layerMask, triggers, hit);
}

int Physics::BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction, std::span<RaycastHit> results,
                             Quaternion orientation, float maxDistance, int layerMask, Triggers triggers) {
  return World().CastAll(Box(center, halfExtents, orientation), direction, maxDistance, layerMask, triggers, results);
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results, int layerMask,
                                   Triggers triggers) {
  // A radius of zero or less asks which colliders hold the point.
  return World().Overlap(geom::MakeSphere(dvec3(position), Radius(radius)), layerMask, triggers, results);
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results, Quaternion orientation,
                                int layerMask, Triggers triggers) {
  // Takes the same route through Box as the box casts, so a zero quaternion means an unrotated box
  // here too.
  return World().Overlap(Box(center, halfExtents, orientation), layerMask, triggers, results);
}

bool Physics::AutoSyncTransforms() {
  HOTFIX_STATIC(AutoSyncTransforms);
  return World().AutoSyncTransforms();
}
void Physics::SetAutoSyncTransforms(bool on) {
  HOTFIX_STATIC(SetAutoSyncTransforms, on);
  // The flag lives in the world, so it holds for the world current now and not for one made
  // current later.
  World().SetAutoSyncTransforms(on);
}
void Physics::SyncTransforms() {
  HOTFIX_STATIC(SyncTransforms);
  World().SyncTransforms();
}
bool Physics::QueriesHitTriggers() {
  HOTFIX_STATIC(QueriesHitTriggers);
  return World().QueriesHitTriggers();
}
void Physics::SetQueriesHitTriggers(bool on) {
  HOTFIX_STATIC(SetQueriesHitTriggers, on);
  World().SetQueriesHitTriggers(on);
}
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  HOTFIX_STATIC(IgnoreLayerCollision, layer1, layer2, ignore);
  // Range checking is left to LayerMatrix::Ignore, which logs a bad layer and changes nothing.
  World().Layers().Ignore(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  HOTFIX_STATIC(GetIgnoreLayerCollision, layer1, layer2);
  // Meet keeps only the low five bits of a layer, so without this check layer 32 would answer for
  // layer 0.
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  return !World().Layers().Meet(layer1, layer2);
}

}  // namespace engine::physics
