#pragma once
// The engine's 3D physics as the battle sees it: collision queries against the
// colliders of the current engine's collision world. Nothing is simulated by forces;
// colliders are where their transforms put them, and character controllers move by
// collide-and-slide (CharacterController.h).
//
// The contract (each clause has its test in tests/engine/physics/):
//
// Shapes and layers
//   - Colliders: SphereCollider, CapsuleCollider, BoxCollider and CharacterController,
//     each on its object's layer (0..31), following its transform, scale included.
//   - A layer mask tests only the collider's own layer bit: bit n for layer n.
//   - A disabled collider, or one on an object inactive in the hierarchy, is never hit
//     and meets nothing.
//   - Box faces, edges and corners are exact (no collision margin rounds them); every
//     test is in closed form, so distances agree with analytic answers to 1e-4 and far
//     better.
//
// Casts (Raycast, SphereCast, CapsuleCast, BoxCast)
//   - `direction` need not be unit; the distance along it is measured in world units up
//     to `maxDistance` (infinite by default; negative means 0).
//   - First-hit forms answer the nearest collider hit; equally near colliders go to the
//     one made first (lowest instance id).
//   - A ray that starts inside a collider does not hit it, in either form.
//   - First-hit casts skip colliders that overlap the shape at the start and go on
//     looking past them.
//   - All-hits forms (...NonAlloc) report such a collider with distance 0, point zero
//     and the normal opposite the cast direction; then every collider the shape meets,
//     one entry per collider, nearest first, ties in order of instance id; at most
//     the buffer's length of them (the nearest). They answer the count written.
//   - A zero direction finds nothing but what the all-hits form reports at the start.
//   - The collision world's own casts (CollisionWorld::Cast, CastAll) can leave out the
//     colliders of one scene object, as if they were not there: a bullet's sweeps never
//     find the bullet.
//   - Triggers are hit unless the query says Ignore, or says UseGlobal (the default)
//     while QueriesHitTriggers() is false; it is true by default.
//   - Touching is not overlapping: a shape that starts exactly touching a collider and
//     moves into it hits it at distance 0 with the surface's normal.
//   - A hit's point lies on the collider's surface and its normal is the surface's
//     normal there, pointing back towards the query.
//
// Overlaps (OverlapSphereNonAlloc, OverlapBoxNonAlloc)
//   - Every collider the shape penetrates (touching does not count), in order of
//     instance id, at most the buffer's length.
//
// Sync
//   - With automatic sync on (the default), a query sees every transform change made
//     before it.
//   - With it off, queries see the poses of the last SyncTransforms() or fixed step,
//     and moving colliders costs one note per moved transform until then. Enabling,
//     disabling, the trigger flag, shape values and layers take effect at once either
//     way; a character controller's own move reaches the world at once.
//
// Triggers (each fixed step, after FixedUpdate)
//   - A pair meets when at least one of its colliders is a trigger, both are in the
//     world, they are on different objects, their layers meet in the layer collision
//     matrix (LayerMatrix.h; every pair by default) and they overlap.
//   - OnTriggerEnter on the first fixed step a pair meets; OnTriggerStay on every
//     later fixed step it still meets; OnTriggerExit on the first fixed step after it
//     parted. Each goes to every component on both objects (not being destroyed), with
//     the other collider; pairs in a step go in the order the colliders entered the
//     world, the lower collider's object first.
//   - No exit when a collider is destroyed, disabled or deactivated while inside; if it
//     comes back, the pair enters again.
//   - TriggerEvents (a component) raises onEnter, onStay and onExit for scripts.
//
// The fixed step is the engine's (Time::FixedDeltaTime(); 0.02 s unless the setting
// "physics.fixed_time_step" says otherwise).

#include <limits>
#include <span>

#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/Script.h"

namespace engine::physics {

class Physics {
  SCRIPT_CLASS(Physics)

 public:
  static constexpr int kAllLayers = -1;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  using Triggers = QueryTriggerInteraction;

  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kAllLayers, Triggers triggers = Triggers::UseGlobal);
  static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                             float maxDistance = kInfinity, int layerMask = kAllLayers,
                             Triggers triggers = Triggers::UseGlobal);

  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                         int layerMask = kAllLayers, Triggers triggers = Triggers::UseGlobal);
  static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                                float maxDistance = kInfinity, int layerMask = kAllLayers,
                                Triggers triggers = Triggers::UseGlobal);

  // The capsule of the sphere centres point1 and point2, grown by radius.
  static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                          float maxDistance = kInfinity, int layerMask = kAllLayers,
                          Triggers triggers = Triggers::UseGlobal);
  static int CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                 std::span<RaycastHit> results, float maxDistance = kInfinity,
                                 int layerMask = kAllLayers, Triggers triggers = Triggers::UseGlobal);

  static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                      Quaternion orientation = math::kIdentity, float maxDistance = kInfinity,
                      int layerMask = kAllLayers, Triggers triggers = Triggers::UseGlobal);
  static int BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction, std::span<RaycastHit> results,
                             Quaternion orientation = math::kIdentity, float maxDistance = kInfinity,
                             int layerMask = kAllLayers, Triggers triggers = Triggers::UseGlobal);

  static int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                   int layerMask = kAllLayers, Triggers triggers = Triggers::UseGlobal);
  static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                Quaternion orientation = math::kIdentity, int layerMask = kAllLayers,
                                Triggers triggers = Triggers::UseGlobal);

  static bool AutoSyncTransforms();
  static void SetAutoSyncTransforms(bool on);
  static void SyncTransforms();
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool on);
  // The layer collision matrix (LayerMatrix.h).
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace engine::physics
