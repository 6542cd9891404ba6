/*
 * Keeps one body per collider, each with its shape as of the last pose read, and answers casts,
 * overlaps, blocking tests and trigger steps from those bodies. A transform that moves only queues
 * its watch; a flush later rereads the matrix and refreshes the shapes and tree boxes. For casts
 * and overlaps the tree offers candidates by bounding box, a visitor filters them and runs the
 * exact test, and ties go by instance ID so that results do not hang on tree order. Bodies and
 * watches sit in vectors with free lists, so their indices stay valid while in use.
 */
#include "engine/physics/CollisionWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::physics {

namespace {

using geom::dvec3;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Both are set together by Current() and cleared when the cached world dies; otherwise a later
// engine at the same address would match and be given a dead world.
CollisionWorld* cachedWorld = nullptr;
const Engine* cachedEngine = nullptr;

// A query's direction as a unit vector, or zero (with a zero reach) when it has none.
dvec3 UnitDirection(Vector3 direction, double& reach) {
  const dvec3 d(direction);
  const double len = glm::length(d);
  // Written as a negated test so that a NaN length, which fails every comparison, also counts as
  // no direction.
  if (!(len > 1e-5)) {
    reach = 0;
    return dvec3(0.0);
  }
  return d / len;
}

double Reach(float maxDistance) { return maxDistance > 0 ? double(maxDistance) : 0.0; }

bool IsRay(const geom::Shape& s) { return s.core == geom::Core::Point && s.radius <= 0; }

}  // namespace

CollisionWorld::CollisionWorld(Engine& engine) : layers_(LayerMatrix::FromSettings(engine.GetSettings())) {
  found_.reserve(64);
  dirty_.reserve(64);
}

CollisionWorld::~CollisionWorld() {
  if (cachedWorld == this) cachedWorld = nullptr, cachedEngine = nullptr;
  // Colliders leave before the systems go; any left behind forget this world.
  for (Body& b : bodies_) {
    if (!b.serial) continue;
    b.collider->world_ = nullptr;
    b.collider->body_ = -1;
    broadphase_.Remove(b.proxy);
  }
  // Transforms may outlive the world, so each watched one must drop its pointer to it. Watches on
  // the free list have a null transform.
  for (Watch& w : watches_) {
    if (w.transform) w.transform->SetWatcher(nullptr, 0);
  }
}

CollisionWorld& CollisionWorld::Current() {
  const Engine& e = Engine::Current();
  if (cachedEngine == &e && cachedWorld) return *cachedWorld;
  cachedWorld = &Engine::Current().System<CollisionWorld>();
  cachedEngine = &e;
  return *cachedWorld;
}

// ---- bodies ----

void CollisionWorld::Add(Collider& collider) {
  // A collider that already has a body is left alone, so adding twice makes no second body.
  if (collider.body_ >= 0) return;
  Transform& t = collider.GetTransform();
  const Matrix4x4 pose = t.LocalToWorldMatrix();
  int32_t index;
  // The slot freed last is used first: after slots 3 and then 5 are freed, the next two adds take
  // 5, then 3. The vector grows only when no slot is free.
  if (freeBody_ >= 0) {
    index = freeBody_;
    freeBody_ = bodies_[size_t(index)].nextFree;
  } else {
    index = int32_t(bodies_.size());
    bodies_.emplace_back();
  }
  int32_t watch;
  // Colliders on the same transform share one watch. The transform's cookie is the index of that
  // watch, which is how OnPoseChanged finds it again.
  if (t.Watcher() == this) {
    watch = int32_t(t.WatchCookie());
  } else {
    if (freeWatch_ >= 0) {
      watch = freeWatch_;
      freeWatch_ = watches_[size_t(watch)].nextFree;
    } else {
      watch = int32_t(watches_.size());
      watches_.emplace_back();
    }
    watches_[size_t(watch)].transform = &t;
    t.SetWatcher(this, uint32_t(watch));
  }
  watches_[size_t(watch)].bodies.push_back(index);
  Body& b = bodies_[size_t(index)];
  b = Body{};
  b.collider = &collider;
  // Serials are not reused, unlike slots. A slot number kept together with its serial therefore
  // tells whether the same collider still sits there.
  b.serial = nextSerial_++;
  b.instanceId = collider.InstanceID();
  b.trigger = collider.isTrigger_;
  b.watch = watch;
  b.pose = pose;
  b.shape = collider.ShapeFor(pose);
  geom::Bounds(b.shape, b.min, b.max);
  b.proxy = broadphase_.Insert(index, b.min, b.max);
  collider.world_ = this;
  collider.body_ = index;
  ++bodyCount_;
}

void CollisionWorld::Remove(Collider& collider) {
  const int32_t index = collider.body_;
  if (index < 0 || collider.world_ != this) return;
  Body& b = bodies_[size_t(index)];
  broadphase_.Remove(b.proxy);
  Watch& w = watches_[size_t(b.watch)];
  std::erase(w.bodies, index);
  // The last body on a transform gives the watch back. Its queued flag stays as it is: an entry
  // still in dirty_ is skipped by Flush while the transform is null, or refreshes the new
  // transform if the watch was reused. b.watch must be read before the body is reset below.
  if (w.bodies.empty()) {
    w.transform->SetWatcher(nullptr, 0);
    w.transform = nullptr;
    w.nextFree = freeWatch_;
    freeWatch_ = b.watch;
  }
  b = Body{};
  b.nextFree = freeBody_;
  freeBody_ = index;
  collider.body_ = -1;
  --bodyCount_;
}

void CollisionWorld::Refresh(int32_t index, const Matrix4x4& pose) {
  Body& b = bodies_[size_t(index)];
  b.pose = pose;
  b.shape = b.collider->ShapeFor(pose);
  geom::Bounds(b.shape, b.min, b.max);
  broadphase_.Update(b.proxy, b.min, b.max);
}

// Rebuilds from the stored pose, not the transform's present one, so that changing a radius does
// not also let an unsynced move into the world.
void CollisionWorld::ShapeChanged(Collider& collider) {
  if (collider.body_ >= 0) Refresh(collider.body_, bodies_[size_t(collider.body_)].pose);
}

void CollisionWorld::TriggerChanged(Collider& collider) {
  if (collider.body_ >= 0) bodies_[size_t(collider.body_)].trigger = collider.isTrigger_;
}

void CollisionWorld::SyncCollider(Collider& collider) {
  if (collider.body_ >= 0) Refresh(collider.body_, collider.GetTransform().LocalToWorldMatrix());
}

void CollisionWorld::OnPoseChanged(uint32_t cookie) {
  Watch& w = watches_[cookie];
  // However often a transform moves between two flushes, its watch is in the list once.
  if (w.queued) return;
  w.queued = true;
  dirty_.push_back(int32_t(cookie));
}

void CollisionWorld::Flush() {
  for (size_t i = 0; i < dirty_.size(); ++i) {
    Watch& w = watches_[size_t(dirty_[i])];
    // Cleared before the matrix is read, so that a later move queues the watch again. The loop
    // rereads the list's size each round and so also takes entries appended meanwhile.
    w.queued = false;
    if (!w.transform) continue;
    const Matrix4x4 pose = w.transform->LocalToWorldMatrix();
    for (int32_t body : w.bodies) Refresh(body, pose);
  }
  dirty_.clear();
}

void CollisionWorld::SyncTransforms() {
  if (!dirty_.empty()) Flush();
}

// ---- queries ----

bool CollisionWorld::Accepts(const Body& b, uint32_t mask, bool hitTriggers, const GameObject* ignore) const {
  if (b.trigger && !hitTriggers) return false;
  const GameObject& go = b.collider->GetGameObject();
  // The mask has one bit per layer: for layer 3, a mask of 8 shifted right by 3 gives 1 and the
  // body is accepted. The & 31 keeps the shift within the mask's 32 bits.
  return ((mask >> (unsigned(go.Layer()) & 31)) & 1u) && &go != ignore;
}

RaycastHit CollisionWorld::MakeHit(const geom::Shape& shape, const dvec3& dir, const Found& f) const {
  RaycastHit h;
  const Body& b = bodies_[size_t(f.body)];
  h.collider = b.collider;
  // For a shape that starts in the body there is no surface point to work out: only the collider
  // and a normal against the motion are filled in, and that normal is zero when the query has no
  // direction.
  if (f.atStart) {
    h.normal = Vector3(-dir);
    return h;
  }
  // The visitors find only distances; the costlier contact point and normal are worked out here,
  // just for hits that are handed out.
  const geom::Contact c = geom::ContactAt(shape, dir, f.distance, b.shape, f.flatNormal);
  h.point = Vector3(c.point);
  h.normal = Vector3(c.normal);
  h.distance = float(c.distance);
  return h;
}

bool CollisionWorld::Cast(const geom::Shape& shape, Vector3 direction, float maxDistance, int layerMask,
                          QueryTriggerInteraction triggers, RaycastHit& hit, const GameObject* ignore) {
  SyncIfAutomatic();
  double reach = Reach(maxDistance);
  const dvec3 dir = UnitDirection(direction, reach);
  if (dir == dvec3(0.0)) return false;  // nothing but what it starts in, which it skips
  const uint32_t mask = uint32_t(layerMask);
  const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                           (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
  Found best{kInf, 0, -1, false, dvec3(0.0)};
  auto visit = [&](int body, double& r) {
    const Body& b = bodies_[size_t(body)];
    if (!Accepts(b, mask, hitTriggers, ignore)) return;
    if (geom::Overlaps(shape, b.shape)) return;  // met at the start: looked past
    double t;
    dvec3 flat(0.0);
    if (!geom::SweepDistance(shape, dir, r, b.shape, t, flat)) return;
    // The nearest body wins, and at equal distance the lower instance ID: if ID 7 is held at 2.0
    // and ID 4 is also reported at 2.0, 4 replaces it.
    if (best.body >= 0 && (t > best.distance || (t == best.distance && b.instanceId > best.instanceId))) return;
    best = {t, b.instanceId, body, false, flat};
    // r is the tree's own reach, taken by reference. Shortening it spares the search whatever lies
    // beyond the best hit so far.
    r = t;
  };
  dvec3 min, max;
  geom::Bounds(shape, min, max);
  // The box is passed as its extents below and above the centre, which is the point that travels.
  broadphase_.Cast(shape.center, dir, reach, shape.center - min, max - shape.center, visit);
  if (recordCasts_) Record(shape, dir, reach, best.body < 0 ? -1.0 : best.distance);
  if (best.body < 0) return false;
  hit = MakeHit(shape, dir, best);
  return true;
}

int CollisionWorld::CastAll(const geom::Shape& shape, Vector3 direction, float maxDistance, int layerMask,
                            QueryTriggerInteraction triggers, std::span<RaycastHit> results,
                            const GameObject* ignore) {
  SyncIfAutomatic();
  if (results.empty()) return 0;
  double reach = Reach(maxDistance);
  const dvec3 dir = UnitDirection(direction, reach);
  const bool moving = dir != dvec3(0.0);
  const bool ray = IsRay(shape);
  const uint32_t mask = uint32_t(layerMask);
  const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                           (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
  found_.clear();
  // Unlike in Cast, r is left alone here, since farther bodies are wanted too.
  auto visit = [&](int body, double& r) {
    const Body& b = bodies_[size_t(body)];
    if (!Accepts(b, mask, hitTriggers, ignore)) return;
    if (geom::Overlaps(shape, b.shape)) {
      // A ray never reports what it starts in; a shape reports it at distance 0.
      if (!ray) found_.push_back({0.0, b.instanceId, body, true, dvec3(0.0)});
      return;
    }
    // Without a direction, only bodies overlapped at the start can be reported, and those were
    // dealt with above.
    if (!moving) return;
    double t;
    dvec3 flat(0.0);
    if (geom::SweepDistance(shape, dir, r, b.shape, t, flat)) found_.push_back({t, b.instanceId, body, false, flat});
  };
  dvec3 min, max;
  geom::Bounds(shape, min, max);
  broadphase_.Cast(shape.center, dir, reach, shape.center - min, max - shape.center, visit);
  // Sorted before the cut to the caller's span: with five found and room for three, the three
  // nearest are returned, not the first three the tree came upon.
  std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.instanceId < b.instanceId;
  });
  const size_t n = std::min(found_.size(), results.size());
  for (size_t i = 0; i < n; ++i) results[i] = MakeHit(shape, dir, found_[i]);
  // The recorded stop is the farthest hit handed out, or -1 with none.
  if (recordCasts_) Record(shape, dir, reach, n > 0 ? found_[n - 1].distance : -1.0);
  return int(n);
}

void CollisionWorld::Record(const geom::Shape& shape, const dvec3& dir, double reach, double hit) {
  CastRecord r;
  r.shape = shape;
  r.direction = Vector3(dir);
  r.distance = float(std::min(reach, 1000.0));
  r.hitDistance = float(hit);
  casts_.push_back(r);
}

int CollisionWorld::Overlap(const geom::Shape& shape, int layerMask, QueryTriggerInteraction triggers,
                            std::span<Collider*> results) {
  SyncIfAutomatic();
  if (results.empty()) return 0;
  const uint32_t mask = uint32_t(layerMask);
  const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                           (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
  found_.clear();
  auto visit = [&](int body, double&) {
    const Body& b = bodies_[size_t(body)];
    if (Accepts(b, mask, hitTriggers) && geom::Overlaps(shape, b.shape)) found_.push_back({0.0, b.instanceId, body, true, dvec3(0.0)});
  };
  dvec3 min, max;
  geom::Bounds(shape, min, max);
  broadphase_.Overlap(min, max, visit);
  // In order of instance ID, so when the span is too short it is the highest IDs that are left
  // out.
  std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) { return a.instanceId < b.instanceId; });
  const size_t n = std::min(found_.size(), results.size());
  for (size_t i = 0; i < n; ++i) results[i] = bodies_[size_t(found_[i].body)].collider;
  return int(n);
}

// ---- the character controller's tests ----

bool CollisionWorld::Blocks(const Body& b, const Collider& mover, int moverLayer) const {
  if (b.trigger || b.collider == &mover) return false;
  if (!layers_.Meet(moverLayer, b.collider->GetGameObject().Layer())) return false;
  return !b.collider->GetTransform().IsChildOf(mover.GetTransform());
}

// Works like Cast, except for a blocker overlapped at the start: it counts as a hit at distance 0
// if the motion goes into it, and is passed over otherwise. A mover that is slightly inside
// something can thus still get out.
bool CollisionWorld::SweepBlocking(const Collider& mover, const geom::Shape& shape, const dvec3& dir, double maxDistance,
                                   geom::Contact& hit) {
  const int layer = mover.GetGameObject().Layer();
  Found best{kInf, 0, -1, false, dvec3(0.0)};
  auto visit = [&](int body, double& r) {
    const Body& b = bodies_[size_t(body)];
    if (!Blocks(b, mover, layer)) return;
    if (geom::Overlaps(shape, b.shape)) {
      dvec3 n;
      double depth;
      // n is the direction that pushes the shape out. On a floor with n = (0,1,0), moving down
      // gives a dot of -1 and blocks; moving up gives 1 and does not. Such a hit beats any at a
      // distance above 0, and among those at 0 the lower ID wins.
      if (geom::Penetration(shape, b.shape, n, depth) && glm::dot(n, dir) < 0 &&
          (best.body < 0 || best.distance > 0 || b.instanceId < best.instanceId)) {
        best = {0.0, b.instanceId, body, true, n};
        r = 0;
      }
      return;
    }
    double t;
    dvec3 flat(0.0);
    if (!geom::SweepDistance(shape, dir, r, b.shape, t, flat)) return;
    if (best.body >= 0 && (t > best.distance || (t == best.distance && b.instanceId > best.instanceId))) return;
    best = {t, b.instanceId, body, false, flat};
    r = t;
  };
  dvec3 min, max;
  geom::Bounds(shape, min, max);
  broadphase_.Cast(shape.center, dir, maxDistance, shape.center - min, max - shape.center, visit);
  if (best.body < 0) return false;
  // For a start overlap flatNormal holds the push-out normal, and the point is the shape's centre,
  // not a point on the surface.
  if (best.atStart) {
    hit.distance = 0;
    hit.normal = best.flatNormal;
    hit.point = shape.center;
  } else {
    hit = geom::ContactAt(shape, dir, best.distance, bodies_[size_t(best.body)].shape, best.flatNormal);
  }
  return true;
}

// The shape is a copy that moves during the search, so the caller must apply the returned push to
// its own.
dvec3 CollisionWorld::Depenetrate(const Collider& mover, geom::Shape shape, int rounds) {
  const int layer = mover.GetGameObject().Layer();
  dvec3 total(0.0);
  // A push out of one body may lead into another, hence the rounds. Bodies later in a round are
  // tested against the shape as already pushed, but the box is taken at the round's start, so a
  // blocker outside it has to wait for the next round. A round without a push ends the search
  // early.
  for (int round = 0; round < rounds; ++round) {
    bool pushed = false;
    auto visit = [&](int body, double&) {
      const Body& b = bodies_[size_t(body)];
      if (!Blocks(b, mover, layer)) return;
      dvec3 n;
      double depth;
      // Depths up to 1e-9 count as touching; otherwise rounding leftovers could use up the rounds
      // without moving anything noticeably.
      if (!geom::Penetration(shape, b.shape, n, depth) || depth <= 1e-9) return;
      shape.center += n * depth;
      total += n * depth;
      pushed = true;
    };
    dvec3 min, max;
    geom::Bounds(shape, min, max);
    broadphase_.Overlap(min, max, visit);
    if (!pushed) break;
  }
  return total;
}

// ---- fixed steps and triggers ----

void CollisionWorld::OnFixedStep() {
  // Flushed whatever the automatic sync setting, and before the trigger step, so that pairs are
  // tested at the present poses.
  Flush();
  broadphase_.Optimize();
  StepTriggers();
}

// Collects the pairs touching now, compares them with those of the step before, and calls the
// handlers only once all events are settled. Only triggers start a search, so two plain colliders
// never form a pair.
void CollisionWorld::StepTriggers() {
  nextTouching_.clear();
  for (size_t i = 0; i < bodies_.size(); ++i) {
    const Body& t = bodies_[i];
    if (!t.serial || !t.trigger) continue;
    const GameObject& object = t.collider->GetGameObject();
    const int layer = object.Layer();
    auto visit = [&](int body, double&) {
      const Body& o = bodies_[size_t(body)];
      if (size_t(body) == i) return;
      // For triggers with serials 5 and 9, the search from 9 skips 5 and the search from 5 records
      // the pair, so it is listed once.
      if (o.trigger && o.serial < t.serial) return;  // that trigger finds this pair itself
      const GameObject& other = o.collider->GetGameObject();
      if (&other == &object || !layers_.Meet(layer, other.Layer())) return;
      if (!geom::Overlaps(t.shape, o.shape)) return;
      // The lower serial goes first whichever side is the trigger, so the same two colliders give
      // an equal pair in each step.
      if (t.serial < o.serial) {
        nextTouching_.push_back({t.serial, o.serial, int32_t(i), body});
      } else {
        nextTouching_.push_back({o.serial, t.serial, body, int32_t(i)});
      }
    };
    broadphase_.Overlap(t.min, t.max, visit);
  }
  std::sort(nextTouching_.begin(), nextTouching_.end());

  // Enter for new pairs, Stay for kept ones, Exit for pairs apart now whose colliders are
  // both still in the world (one that left while inside gets no Exit), in pair order.
  events_.clear();
  // A slot may have been emptied or given to another collider since the last step; its serial then
  // no longer matches. The index itself stays valid because bodies_ never shrinks.
  auto alive = [&](const Pair& p) {
    return bodies_[size_t(p.a)].serial == p.lo && bodies_[size_t(p.b)].serial == p.hi;
  };
  auto event = [&](TriggerCall call, const Pair& p) {
    events_.push_back({call, Ref<Collider>(bodies_[size_t(p.a)].collider), Ref<Collider>(bodies_[size_t(p.b)].collider)});
  };
  // Walks two lists in the same sorted order. With serial pairs (1,2), (3,4) before and (3,4),
  // (5,6) now, it gives Exit for (1,2), Stay for (3,4) and Enter for (5,6).
  size_t i = 0, j = 0;
  while (i < touching_.size() || j < nextTouching_.size()) {
    if (j == nextTouching_.size() || (i < touching_.size() && touching_[i] < nextTouching_[j])) {
      if (alive(touching_[i])) event(TriggerCall::Exit, touching_[i]);
      ++i;
    } else if (i == touching_.size() || nextTouching_[j] < touching_[i]) {
      event(TriggerCall::Enter, nextTouching_[j++]);
    } else {
      event(TriggerCall::Stay, nextTouching_[j++]);
      ++i;
    }
  }
  // Swapped before any handler runs, so that this step's pairs are already the ones the next step
  // compares with.
  touching_.swap(nextTouching_);

  // Handlers may move, add or remove colliders and even step queries; they see the
  // events of this step as taken above.
  std::vector<TriggerEvent> events;
  events.swap(events_);
  for (const TriggerEvent& e : events) Deliver(e);
  events.clear();
  if (events_.empty()) events_.swap(events);  // keep the capacity
}

// Tells the components on a's object about b, then those on b's object about a.
void CollisionWorld::Deliver(const TriggerEvent& e) {
  for (int side = 0; side < 2; ++side) {
    Collider* self = (side == 0 ? e.a : e.b).Get();
    Collider* other = (side == 0 ? e.b : e.a).Get();
    // Checked again for the second side, since handlers on the first may have disabled or
    // destroyed either collider.
    if (!self || !other || !self->InWorld() || !other->InWorld()) return;
    GameObject& object = self->GetGameObject();
    const Ref<GameObject> keep(object);
    // The size and the component are looked up anew each round because a handler may add or remove
    // components, which would upset an iterator.
    for (size_t k = 0; k < object.Components().size(); ++k) {
      Component& c = *object.Components()[k];
      if (c.IsDestroying()) continue;
      switch (e.call) {
        case TriggerCall::Enter: c.OnTriggerEnter(*other); break;
        case TriggerCall::Stay: c.OnTriggerStay(*other); break;
        case TriggerCall::Exit: c.OnTriggerExit(*other); break;
      }
      // After each handler, stops if the object or either collider is gone, before the loop
      // touches object or *other again.
      if (!keep.Get() || !e.a.Get() || !e.b.Get()) return;
    }
  }
}

}  // namespace engine::physics
