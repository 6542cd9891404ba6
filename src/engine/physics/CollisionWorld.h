#pragma once
// The engine's collision world: every collider in the world as a body with its exact
// world-space shape, in Bullet's bounding-volume tree; the queries of Physics.h; the
// trigger calls of each fixed step; the blocking tests of the character controller.
// One per engine (Engine::System<CollisionWorld>()), on the main thread. The contract is
// written in Physics.h.
//
// Moves reach the world through the transforms: the world watches the transform of each
// collider and hears once when its pose changes after the world last read it, so a move
// costs one note in a list; the list is read before a query when automatic sync is on,
// on SyncTransforms(), and at every fixed step.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Sweep.h"
#include "engine/scene/Transform.h"

namespace engine {
class Engine;
class GameObject;
}

namespace engine::physics {

class Collider;

class CollisionWorld final : public EngineSystem, private TransformWatcher {
 public:
  explicit CollisionWorld(Engine& engine);
  ~CollisionWorld() override;

  // The current engine's world (made on first use), without a lookup on every call.
  static CollisionWorld& Current();

  bool AutoSyncTransforms() const { return autoSync_; }
  void SetAutoSyncTransforms(bool on) { autoSync_ = on; }
  bool QueriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }
  LayerMatrix& Layers() { return layers_; }
  const LayerMatrix& Layers() const { return layers_; }
  // Brings every moved collider's pose into the world.
  void SyncTransforms();

  // ---- queries (the contract is in Physics.h) ----
  // `direction` need not be unit; a zero one finds only what the all-hits form reports
  // at the start. A negative or NaN distance is taken as 0. With `ignore`, the colliders
  // on that scene object are not there for the query (a bullet's sweep never finds the
  // bullet).
  bool Cast(const geom::Shape& shape, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
            RaycastHit& hit, const GameObject* ignore = nullptr);
  int CastAll(const geom::Shape& shape, Vector3 direction, float maxDistance, int layerMask,
              QueryTriggerInteraction triggers, std::span<RaycastHit> results, const GameObject* ignore = nullptr);
  int Overlap(const geom::Shape& shape, int layerMask, QueryTriggerInteraction triggers, std::span<Collider*> results);

  // ---- for the character controller ----
  // Colliders that block `mover`: not triggers, not on the mover's object or below it,
  // on layers that meet the mover's, in the world.
  // The first of them that `shape` meets moving along unit `dir` within `maxDistance`.
  // One it already overlaps blocks only a motion into it (as a contact at distance 0).
  bool SweepBlocking(const Collider& mover, const geom::Shape& shape, const geom::dvec3& dir, double maxDistance,
                     geom::Contact& hit);
  // Pushes `shape` out of the blockers it overlaps, a few rounds at most: the total push.
  geom::dvec3 Depenetrate(const Collider& mover, geom::Shape shape, int rounds);
  // Brings one collider's pose into the world now, whatever the sync setting.
  void SyncCollider(Collider& collider);
  // Reads moved poses when automatic sync is on.
  void SyncIfAutomatic() {
    if (autoSync_ && !dirty_.empty()) Flush();
  }

  // ---- colliders ----
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void ShapeChanged(Collider& collider);
  void TriggerChanged(Collider& collider);
  size_t BodyCount() const { return bodyCount_; }

  // ---- for debug views ----
  // Every collider in the world with its world-space shape.
  template <class F>
  void ForEachBody(F&& f) const {
    for (const Body& b : bodies_) {
      if (b.serial != 0 && b.collider) f(*b.collider, b.shape, b.trigger);
    }
  }
  // A cast as it was asked for: the shape at its start, the unit direction, how far it
  // looked (capped at 1000) and where it stopped at a hit (-1: none).
  struct CastRecord {
    geom::Shape shape;
    Vector3 direction{0.0f};
    float distance = 0;
    float hitDistance = -1;
  };
  // Casts are recorded only while asked for (a debug view); the viewer clears them.
  void SetRecordCasts(bool on) { recordCasts_ = on; }
  const std::vector<CastRecord>& RecordedCasts() const { return casts_; }
  void ClearRecordedCasts() { casts_.clear(); }

  void OnFixedStep() override;

 private:
  struct Body {
    Collider* collider = nullptr;
    void* proxy = nullptr;
    geom::Shape shape;
    geom::dvec3 min{0.0}, max{0.0};
    Matrix4x4 pose{1.0f};  // the transform as last read, for changes of the shape's values
    uint64_t serial = 0;   // 0: a free slot
    int32_t watch = -1;
    int32_t nextFree = -1;
    int instanceId = 0;
    bool trigger = false;
  };
  // A watched transform and the bodies on it.
  struct Watch {
    Transform* transform = nullptr;
    std::vector<int32_t> bodies;
    bool queued = false;
    int32_t nextFree = -1;
  };
  // A pair of bodies touching in a fixed step, lower serial first.
  struct Pair {
    uint64_t lo, hi;
    int32_t a, b;
    friend bool operator<(const Pair& x, const Pair& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; }
  };
  enum class TriggerCall { Enter, Stay, Exit };
  struct TriggerEvent {
    TriggerCall call;
    Ref<Collider> a, b;
  };
  // A query's pick of one body.
  struct Found {
    double distance;
    int instanceId;
    int32_t body;
    bool atStart;
    geom::dvec3 flatNormal;
  };

  void OnPoseChanged(uint32_t cookie) override;
  void Flush();
  void Refresh(int32_t body, const Matrix4x4& pose);
  bool Accepts(const Body& b, uint32_t mask, bool hitTriggers, const GameObject* ignore = nullptr) const;
  bool Blocks(const Body& b, const Collider& mover, int moverLayer) const;
  void StepTriggers();
  void Deliver(const TriggerEvent& e);
  RaycastHit MakeHit(const geom::Shape& shape, const geom::dvec3& dir, const Found& f) const;

  Broadphase broadphase_;
  std::vector<Body> bodies_;
  int32_t freeBody_ = -1;
  size_t bodyCount_ = 0;
  uint64_t nextSerial_ = 1;
  std::vector<Watch> watches_;
  int32_t freeWatch_ = -1;
  std::vector<int32_t> dirty_;  // watches whose transforms moved
  bool autoSync_ = true;
  bool queriesHitTriggers_ = true;
  LayerMatrix layers_;

  void Record(const geom::Shape& shape, const geom::dvec3& dir, double reach, double hit);
  bool recordCasts_ = false;
  std::vector<CastRecord> casts_;

  std::vector<Found> found_;  // scratch of the all-hits queries, kept to avoid allocations
  std::vector<Pair> touching_, nextTouching_;
  std::vector<TriggerEvent> events_;
};

}  // namespace engine::physics
