// The collision world's queries against Bullet's own collision world answering the same
// queries on the same scene in the same run, and what moving colliders costs.
//
// The scene: 500 boxes (turned about y), 300 upright capsules and 1,000 spheres over a
// 400 x 400 battle ground, objects up to 2 high, and the ground itself; and in our world
// only, 100 tanks (character controllers) on a layer of their own that the casts leave
// out, so that both worlds answer over the same colliders.
//
// Like for like: Bullet's boxes have no collision margin (by default it rounds their edges
// and corners by 0.04, which puts its sweeps up to 0.05 off and lets a cast graze past a
// corner it cuts), and every query starts clear of every collider, because the two answer
// a start inside one differently: ours looks past it in a first-hit cast and reports it at
// 0 in an all-hits one; Bullet's sweep reports it at 0 when the motion goes deeper into
// it and not at all otherwise. Over these queries the two then hit the same colliders,
// first and all, except for three of Bullet's rays: its ray test is an approximate convex
// cast (distances up to 0.03 off), which here hits a capsule that a ray passes 3 mm from,
// hits a box another passes 0.22 from (in front of the sphere that ray meets) and misses
// a box a third enters 6 mm from its start. The counter differ of the Bullet benchmarks
// is the number of queries whose first collider (all-hits: whose list of colliders) is not
// the one ours answered.
//
//   BM_SphereCast / BM_BulletSphereCast       1,000 first-hit sphere casts (radius 0.4,
//                                             20 long) per iteration; Bullet: a closest
//                                             convex sweep
//   BM_CapsuleCast / BM_BulletCapsuleCast     300 first-hit capsule casts (radius 0.5,
//                                             1 between the cap centres, 5 long)
//   BM_SphereCastAll / BM_BulletSphereCastAll 200 all-hits sphere casts (radius 0.4, 20
//                                             long) into a 20-hit buffer; Bullet: a sweep
//                                             with a callback that keeps every hit, sorted
//   BM_Raycast / BM_BulletRaycast             1,000 first-hit rays, 20 long
//   BM_ControllerMoves                        100 character controller moves of 0.3
//   BM_Frame / BM_BulletFrame                 one battle frame of all the above (Bullet
//                                             without the controller moves)
//   BM_Move1000/auto                          1,000 spheres moved, then one ray (which
//                                             reads the moves) with automatic sync on
//   BM_Move1000/off                           the same moves with it off (no query)
//   BM_Move1000Sync                           the moves with it off and SyncTransforms()
//
// Counters: per_query is the time of one query (s), allocs_per_query the allocations per
// query after a warm-up batch (counted through operator new), found the hits of a batch.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "CountingAllocator.h"
#include "RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using namespace engine::physics;

constexpr int kSphereCasts = 1000, kCapsuleCasts = 300, kAllHitCasts = 200, kRays = 1000, kMoves = 100;
constexpr float kCastRadius = 0.4f, kCapsuleRadius = 0.5f, kCapsuleHalf = 0.5f;  // half the segment
constexpr int kTankLayer = 8, kCastMask = ~(1 << kTankLayer);

struct Query {
  Vector3 origin, direction;
};

// What a batch answered, query by query: the collider each first-hit query hit (null for
// a miss), or the colliders of each all-hits query in order, each list ended by a null.
using Answers = std::vector<const Collider*>;

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }

// A box of these half extents with sharp edges and corners, as ours are.
std::unique_ptr<btCollisionShape> ExactBox(const btVector3& half) {
  auto box = std::make_unique<btBoxShape>(half);
  box->setMargin(0);
  return box;
}

const Collider* ColliderOf(const btCollisionObject* object) {
  return object ? static_cast<const Collider*>(object->getUserPointer()) : nullptr;
}

// Bullet's all-hits sweep: every hit kept, the search never shortened.
struct AllHits : btCollisionWorld::ConvexResultCallback {
  struct Hit {
    btScalar fraction;
    const btCollisionObject* object;
    btVector3 point, normal;
  };
  std::vector<Hit> hits;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({r.m_hitFraction, r.m_hitCollisionObject, r.m_hitPointLocal, n});
    return m_closestHitFraction;
  }
};

struct Scene {
  std::unique_ptr<engine::Engine> engine;
  std::vector<SphereCollider*> spheres;
  std::vector<CharacterController*> controllers;
  std::vector<Query> sphereCasts, capsuleCasts, allHitCasts, rays, moves;

  // Bullet's world over the same shapes.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btSphereShape castSphere{kCastRadius};
  btCapsuleShape castCapsule{kCapsuleRadius, 2 * kCapsuleHalf};  // the segment's length between the caps

  Scene() {
    engine::Log::SetConsoleEcho(false);
    engine::EngineConfig cfg;
    cfg.usePrefsFile = false;
    engine = std::make_unique<engine::Engine>(std::move(cfg));
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> ground(-200, 200), turn(0, 360), size(0.5f, 4), unit(-1, 1), small(0.3f, 1);
    std::vector<geom::Shape> placed;  // our shapes, to start the queries clear of them
    auto add = [&](Collider& collider, std::unique_ptr<btCollisionShape> shape, const btTransform& pose) {
      placed.push_back(collider.CurrentShape());
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(shape.get());
      object->setWorldTransform(pose);
      object->setUserPointer(&collider);
      world.addCollisionObject(object.get());
      shapes.push_back(std::move(shape));
      objects.push_back(std::move(object));
    };
    {
      GameObject& go = GameObject::Create("ground");
      go.GetTransform().SetPosition({0, -0.5f, 0});
      BoxCollider& b = go.AddComponent<BoxCollider>();
      b.SetSize({420, 1, 420});
      add(b, ExactBox(btVector3(210, 0.5f, 210)), btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    }
    for (int i = 0; i < 500; ++i) {
      Vector3 p(ground(rng), 1, ground(rng)), s(size(rng), 2, size(rng));
      float yaw = turn(rng);
      GameObject& go = GameObject::Create("box");
      go.GetTransform().SetPosition(p);
      go.GetTransform().SetEulerAngles({0, yaw, 0});
      BoxCollider& b = go.AddComponent<BoxCollider>();
      b.SetSize(s);
      const engine::Quaternion q = go.GetTransform().Rotation();
      add(b, ExactBox(Bt(s * 0.5f)), btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(p)));
    }
    for (int i = 0; i < 300; ++i) {
      Vector3 p(ground(rng), 1, ground(rng));
      float r = small(rng) * 0.8f;
      GameObject& go = GameObject::Create("capsule");
      go.GetTransform().SetPosition(p);
      CapsuleCollider& c = go.AddComponent<CapsuleCollider>();
      c.SetRadius(r);
      c.SetHeight(2);
      add(c, std::make_unique<btCapsuleShape>(r, 2 - 2 * r), btTransform(btQuaternion::getIdentity(), Bt(p)));
    }
    for (int i = 0; i < 1000; ++i) {
      Vector3 p(ground(rng), small(rng), ground(rng));
      float r = small(rng) * 0.6f;
      GameObject& go = GameObject::Create("sphere");
      go.GetTransform().SetPosition(p);
      SphereCollider& s = go.AddComponent<SphereCollider>();
      s.SetRadius(r);
      spheres.push_back(&s);
      add(s, std::make_unique<btSphereShape>(r), btTransform(btQuaternion::getIdentity(), Bt(p)));
    }
    world.updateAabbs();
    for (int i = 0; i < kMoves; ++i) {
      GameObject& go = GameObject::Create("tank");
      go.SetLayer(kTankLayer);
      go.GetTransform().SetPosition({ground(rng), 0, ground(rng)});
      CharacterController& cc = go.AddComponent<CharacterController>();
      cc.SetCenter({0, 1, 0});
      controllers.push_back(&cc);
    }
    // Queries from places where `blocked` (of a start) says nothing is in the way.
    auto queries = [&](std::vector<Query>& out, int n, float height, auto blocked) {
      while (int(out.size()) < n) {
        Vector3 d(unit(rng), 0, unit(rng));
        if (glm::length(d) < 0.1f) d = {1, 0, 0};
        const Vector3 origin(ground(rng), height, ground(rng));
        if (!blocked(origin)) out.push_back({origin, glm::normalize(d)});
      }
    };
    auto overlapsAny = [&](const geom::Shape& start) {
      return std::any_of(placed.begin(), placed.end(), [&](const geom::Shape& c) { return geom::Overlaps(start, c); });
    };
    auto sphereIn = [&](Vector3 o) { return overlapsAny(geom::MakeSphere(geom::dvec3(o), kCastRadius)); };
    auto pointIn = [&](Vector3 o) { return overlapsAny(geom::MakeSphere(geom::dvec3(o), 0)); };
    auto capsuleIn = [&](Vector3 o) {
      const geom::dvec3 half(0, kCapsuleHalf, 0);
      return overlapsAny(geom::MakeCapsule(geom::dvec3(o) - half, geom::dvec3(o) + half, kCapsuleRadius));
    };
    queries(sphereCasts, kSphereCasts, 0.7f, sphereIn);
    queries(capsuleCasts, kCapsuleCasts, 1.05f, capsuleIn);  // clear of the ground
    queries(allHitCasts, kAllHitCasts, 0.7f, sphereIn);
    queries(rays, kRays, 0.7f, pointIn);
    queries(moves, kMoves, 0, [](Vector3) { return false; });  // only their directions count
    engine->Step();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

RaycastHit g_buffer[20];

void Note(Answers* answers, bool hit, const RaycastHit& h) {
  if (answers) answers->push_back(hit ? h.GetCollider() : nullptr);
}

int OurSphereCasts(Scene& s, Answers* answers = nullptr) {
  int hits = 0;
  RaycastHit hit;
  for (const Query& q : s.sphereCasts) {
    const bool got = Physics::SphereCast(q.origin, kCastRadius, q.direction, hit, 20, kCastMask);
    hits += got;
    Note(answers, got, hit);
  }
  return hits;
}
int OurCapsuleCasts(Scene& s, Answers* answers = nullptr) {
  int hits = 0;
  RaycastHit hit;
  const Vector3 half(0, kCapsuleHalf, 0);
  for (const Query& q : s.capsuleCasts) {
    const bool got = Physics::CapsuleCast(q.origin - half, q.origin + half, kCapsuleRadius, q.direction, hit, 5, kCastMask);
    hits += got;
    Note(answers, got, hit);
  }
  return hits;
}
int OurAllHitCasts(Scene& s, Answers* answers = nullptr) {
  int hits = 0;
  for (const Query& q : s.allHitCasts) {
    const int n = Physics::SphereCastNonAlloc(q.origin, kCastRadius, q.direction, g_buffer, 20, kCastMask);
    hits += n;
    if (!answers) continue;
    for (int i = 0; i < n; ++i) answers->push_back(g_buffer[i].GetCollider());
    answers->push_back(nullptr);
  }
  return hits;
}
int OurRays(Scene& s, Answers* answers = nullptr) {
  int hits = 0;
  RaycastHit hit;
  for (const Query& q : s.rays) {
    const bool got = Physics::Raycast(q.origin, q.direction, hit, 20, kCastMask);
    hits += got;
    Note(answers, got, hit);
  }
  return hits;
}
int OurMoves(Scene& s, int round) {
  int flags = 0;
  const float sign = round % 2 ? -1.0f : 1.0f;
  for (size_t i = 0; i < s.controllers.size(); ++i) {
    flags += int(s.controllers[i]->Move(s.moves[i].direction * (0.3f * sign) + Vector3(0, -0.05f, 0)));
  }
  return flags;
}

int BulletSweeps(Scene& s, const std::vector<Query>& queries, const btConvexShape& shape, float reach, Answers* answers) {
  int hits = 0;
  for (const Query& q : queries) {
    btVector3 from = Bt(q.origin), to = Bt(q.origin + q.direction * reach);
    btCollisionWorld::ClosestConvexResultCallback cb(from, to);
    s.world.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), cb);
    hits += cb.hasHit();
    if (answers) answers->push_back(cb.hasHit() ? ColliderOf(cb.m_hitCollisionObject) : nullptr);
  }
  return hits;
}
int BulletSphereCasts(Scene& s, Answers* answers = nullptr) { return BulletSweeps(s, s.sphereCasts, s.castSphere, 20, answers); }
int BulletCapsuleCasts(Scene& s, Answers* answers = nullptr) { return BulletSweeps(s, s.capsuleCasts, s.castCapsule, 5, answers); }
int BulletAllHitCasts(Scene& s, Answers* answers = nullptr) {
  static AllHits cb;
  int hits = 0;
  for (const Query& q : s.allHitCasts) {
    btVector3 from = Bt(q.origin), to = Bt(q.origin + q.direction * 20.0f);
    cb.hits.clear();
    cb.m_closestHitFraction = 1;
    s.world.convexSweepTest(&s.castSphere, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](const AllHits::Hit& a, const AllHits::Hit& b) { return a.fraction < b.fraction; });
    const size_t n = std::min<size_t>(cb.hits.size(), 20);
    hits += int(n);
    if (!answers) continue;
    for (size_t i = 0; i < n; ++i) answers->push_back(ColliderOf(cb.hits[i].object));
    answers->push_back(nullptr);
  }
  return hits;
}
int BulletRays(Scene& s, Answers* answers = nullptr) {
  int hits = 0;
  for (const Query& q : s.rays) {
    btVector3 from = Bt(q.origin), to = Bt(q.origin + q.direction * 20.0f);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    s.world.rayTest(from, to, cb);
    hits += cb.hasHit();
    if (answers) answers->push_back(cb.hasHit() ? ColliderOf(cb.m_collisionObject) : nullptr);
  }
  return hits;
}

// The queries the two batches answered differently (first-hit: one answer per query;
// all-hits: one list per query, ended by a null).
int Differences(const Answers& a, const Answers& b, bool lists) {
  if (!lists) {
    int n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n + int(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
  }
  auto split = [](const Answers& x) {
    std::vector<Answers> out(1);
    for (const Collider* c : x) {
      if (c) out.back().push_back(c);
      else out.emplace_back();
    }
    out.pop_back();
    return out;
  };
  const std::vector<Answers> la = split(a), lb = split(b);
  int n = int(std::max(la.size(), lb.size()) - std::min(la.size(), lb.size()));
  for (size_t i = 0; i < std::min(la.size(), lb.size()); ++i) n += la[i] != lb[i];
  return n;
}

template <class F>
void Measure(benchmark::State& state, int perIteration, F&& batch, bool countAllocations) {
  Scene& s = TheScene();
  benchmark::DoNotOptimize(batch(s));  // warm-up: buffers reach their size
  const int64_t before = benchsupport::AllocationCount();
  int found = 0;
  for (auto _ : state) {
    found = batch(s);
    benchmark::DoNotOptimize(found);
  }
  const int64_t allocations = benchsupport::AllocationCount() - before;
  state.SetItemsProcessed(state.iterations() * perIteration);
  state.counters["per_query"] = benchmark::Counter(double(perIteration), benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
  state.counters["found"] = found;
  if (countAllocations) state.counters["allocs_per_query"] = double(allocations) / double(state.iterations() * perIteration);
}

// A Bullet batch, and how many of its queries it answered differently from ours.
template <class F, class G>
void MeasureBullet(benchmark::State& state, int perIteration, F&& batch, G&& ours, bool lists) {
  Measure(state, perIteration, [&](Scene& s) { return batch(s, nullptr); }, false);
  Scene& s = TheScene();
  Answers theirs, mine;
  batch(s, &theirs);
  ours(s, &mine);
  state.counters["differ"] = Differences(theirs, mine, lists);
}

void BM_SphereCast(benchmark::State& st) { Measure(st, kSphereCasts, [](Scene& s) { return OurSphereCasts(s); }, true); }
void BM_BulletSphereCast(benchmark::State& st) { MeasureBullet(st, kSphereCasts, BulletSphereCasts, OurSphereCasts, false); }
void BM_CapsuleCast(benchmark::State& st) { Measure(st, kCapsuleCasts, [](Scene& s) { return OurCapsuleCasts(s); }, true); }
void BM_BulletCapsuleCast(benchmark::State& st) { MeasureBullet(st, kCapsuleCasts, BulletCapsuleCasts, OurCapsuleCasts, false); }
void BM_SphereCastAll(benchmark::State& st) { Measure(st, kAllHitCasts, [](Scene& s) { return OurAllHitCasts(s); }, true); }
void BM_BulletSphereCastAll(benchmark::State& st) { MeasureBullet(st, kAllHitCasts, BulletAllHitCasts, OurAllHitCasts, true); }
void BM_Raycast(benchmark::State& st) { Measure(st, kRays, [](Scene& s) { return OurRays(s); }, true); }
void BM_BulletRaycast(benchmark::State& st) { MeasureBullet(st, kRays, BulletRays, OurRays, false); }
void BM_ControllerMoves(benchmark::State& st) {
  int round = 0;
  Measure(st, kMoves, [&](Scene& s) { return OurMoves(s, round++); }, true);
}
void BM_Frame(benchmark::State& st) {
  int round = 0;
  Measure(st, kSphereCasts + kCapsuleCasts + kAllHitCasts + kMoves, [&](Scene& s) {
    return OurSphereCasts(s) + OurCapsuleCasts(s) + OurAllHitCasts(s) + OurMoves(s, round++);
  }, true);
}
void BM_BulletFrame(benchmark::State& st) {
  Measure(st, kSphereCasts + kCapsuleCasts + kAllHitCasts, [](Scene& s) {
    return BulletSphereCasts(s) + BulletCapsuleCasts(s) + BulletAllHitCasts(s);
  }, false);
}

void MoveSpheres(Scene& s, int round) {
  const Vector3 step(round % 2 ? -0.01f : 0.01f, 0, 0);
  for (SphereCollider* c : s.spheres) c->GetTransform().Translate(step, engine::Space::World);
}

void BM_Move1000(benchmark::State& state) {
  Scene& s = TheScene();
  const bool automatic = state.range(0) == 1;
  Physics::SetAutoSyncTransforms(automatic);
  int round = 0;
  RaycastHit hit;
  for (auto _ : state) {
    MoveSpheres(s, round++);
    if (automatic) benchmark::DoNotOptimize(Physics::Raycast({0, 0.7f, 0}, {1, 0, 0}, hit, 1));
  }
  Physics::SetAutoSyncTransforms(true);
  Physics::SyncTransforms();
  state.SetLabel(automatic ? "auto" : "off");
}

void BM_Move1000Sync(benchmark::State& state) {
  Scene& s = TheScene();
  Physics::SetAutoSyncTransforms(false);
  int round = 0;
  for (auto _ : state) {
    MoveSpheres(s, round++);
    Physics::SyncTransforms();
  }
  Physics::SetAutoSyncTransforms(true);
}

BENCHMARK(BM_SphereCast);
BENCHMARK(BM_BulletSphereCast);
BENCHMARK(BM_CapsuleCast);
BENCHMARK(BM_BulletCapsuleCast);
BENCHMARK(BM_SphereCastAll);
BENCHMARK(BM_BulletSphereCastAll);
BENCHMARK(BM_Raycast);
BENCHMARK(BM_BulletRaycast);
BENCHMARK(BM_ControllerMoves);
BENCHMARK(BM_Frame);
BENCHMARK(BM_BulletFrame);
BENCHMARK(BM_Move1000)->Arg(1)->Arg(0);
BENCHMARK(BM_Move1000Sync);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::RatioReporter reporter;
  reporter.AddPair("BM_SphereCast", "BM_BulletSphereCast");
  reporter.AddPair("BM_CapsuleCast", "BM_BulletCapsuleCast");
  reporter.AddPair("BM_SphereCastAll", "BM_BulletSphereCastAll");
  reporter.AddPair("BM_Raycast", "BM_BulletRaycast");
  reporter.AddPair("BM_Frame", "BM_BulletFrame");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
