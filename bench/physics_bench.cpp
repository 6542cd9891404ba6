// The collision world's queries against Bullet's own collision world answering the same
// queries on the same scene in the same run, and what moving colliders costs.
//
// The scene: 500 boxes (turned about y), 300 upright capsules and 1,000 spheres over a
// 400 x 400 battle ground, objects up to 2 high, and the ground itself.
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
// query after a warm-up batch (counted through operator new).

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
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using namespace engine::physics;

constexpr int kSphereCasts = 1000, kCapsuleCasts = 300, kAllHitCasts = 200, kRays = 1000, kMoves = 100;

struct Query {
  Vector3 origin, direction;
};

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }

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
  btSphereShape castSphere{0.4f};
  btCapsuleShape castCapsule{0.5f, 1.0f};

  Scene() {
    engine::Log::SetConsoleEcho(false);
    engine::EngineConfig cfg;
    cfg.usePrefsFile = false;
    engine = std::make_unique<engine::Engine>(std::move(cfg));
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> ground(-200, 200), turn(0, 360), size(0.5f, 4), unit(-1, 1), small(0.3f, 1);
    auto add = [&](std::unique_ptr<btCollisionShape> shape, const btTransform& pose) {
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(shape.get());
      object->setWorldTransform(pose);
      world.addCollisionObject(object.get());
      shapes.push_back(std::move(shape));
      objects.push_back(std::move(object));
    };
    {
      GameObject& go = GameObject::Create("ground");
      go.GetTransform().SetPosition({0, -0.5f, 0});
      go.AddComponent<BoxCollider>().SetSize({420, 1, 420});
      add(std::make_unique<btBoxShape>(btVector3(210, 0.5f, 210)), btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    }
    for (int i = 0; i < 500; ++i) {
      Vector3 p(ground(rng), 1, ground(rng)), s(size(rng), 2, size(rng));
      float yaw = turn(rng);
      GameObject& go = GameObject::Create("box");
      go.GetTransform().SetPosition(p);
      go.GetTransform().SetEulerAngles({0, yaw, 0});
      go.AddComponent<BoxCollider>().SetSize(s);
      const engine::Quaternion q = go.GetTransform().Rotation();
      add(std::make_unique<btBoxShape>(Bt(s * 0.5f)), btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(p)));
    }
    for (int i = 0; i < 300; ++i) {
      Vector3 p(ground(rng), 1, ground(rng));
      float r = small(rng) * 0.8f;
      GameObject& go = GameObject::Create("capsule");
      go.GetTransform().SetPosition(p);
      CapsuleCollider& c = go.AddComponent<CapsuleCollider>();
      c.SetRadius(r);
      c.SetHeight(2);
      add(std::make_unique<btCapsuleShape>(r, 2 - 2 * r), btTransform(btQuaternion::getIdentity(), Bt(p)));
    }
    for (int i = 0; i < 1000; ++i) {
      Vector3 p(ground(rng), small(rng), ground(rng));
      float r = small(rng) * 0.6f;
      GameObject& go = GameObject::Create("sphere");
      go.GetTransform().SetPosition(p);
      SphereCollider& s = go.AddComponent<SphereCollider>();
      s.SetRadius(r);
      spheres.push_back(&s);
      add(std::make_unique<btSphereShape>(r), btTransform(btQuaternion::getIdentity(), Bt(p)));
    }
    world.updateAabbs();
    for (int i = 0; i < kMoves; ++i) {
      GameObject& go = GameObject::Create("tank");
      go.GetTransform().SetPosition({ground(rng), 0, ground(rng)});
      CharacterController& cc = go.AddComponent<CharacterController>();
      cc.SetCenter({0, 1, 0});
      controllers.push_back(&cc);
    }
    auto queries = [&](std::vector<Query>& out, int n, float height) {
      for (int i = 0; i < n; ++i) {
        Vector3 d(unit(rng), 0, unit(rng));
        if (glm::length(d) < 0.1f) d = {1, 0, 0};
        out.push_back({{ground(rng), height, ground(rng)}, glm::normalize(d)});
      }
    };
    queries(sphereCasts, kSphereCasts, 0.7f);
    queries(capsuleCasts, kCapsuleCasts, 1.05f);  // clear of the ground
    queries(allHitCasts, kAllHitCasts, 0.7f);
    queries(rays, kRays, 0.7f);
    queries(moves, kMoves, 0);
    engine->Step();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

RaycastHit g_buffer[20];

int OurSphereCasts(Scene& s) {
  int hits = 0;
  RaycastHit hit;
  for (const Query& q : s.sphereCasts) hits += Physics::SphereCast(q.origin, 0.4f, q.direction, hit, 20);
  return hits;
}
int OurCapsuleCasts(Scene& s) {
  int hits = 0;
  RaycastHit hit;
  for (const Query& q : s.capsuleCasts) {
    hits += Physics::CapsuleCast(q.origin - Vector3(0, 0.5f, 0), q.origin + Vector3(0, 0.5f, 0), 0.5f, q.direction, hit, 5);
  }
  return hits;
}
int OurAllHitCasts(Scene& s) {
  int hits = 0;
  for (const Query& q : s.allHitCasts) hits += Physics::SphereCastNonAlloc(q.origin, 0.4f, q.direction, g_buffer, 20);
  return hits;
}
int OurRays(Scene& s) {
  int hits = 0;
  RaycastHit hit;
  for (const Query& q : s.rays) hits += Physics::Raycast(q.origin, q.direction, hit, 20);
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

int BulletSphereCasts(Scene& s) {
  int hits = 0;
  for (const Query& q : s.sphereCasts) {
    btVector3 from = Bt(q.origin), to = Bt(q.origin + q.direction * 20.0f);
    btCollisionWorld::ClosestConvexResultCallback cb(from, to);
    s.world.convexSweepTest(&s.castSphere, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), cb);
    hits += cb.hasHit();
  }
  return hits;
}
int BulletCapsuleCasts(Scene& s) {
  int hits = 0;
  for (const Query& q : s.capsuleCasts) {
    btVector3 from = Bt(q.origin), to = Bt(q.origin + q.direction * 5.0f);
    btCollisionWorld::ClosestConvexResultCallback cb(from, to);
    s.world.convexSweepTest(&s.castCapsule, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), cb);
    hits += cb.hasHit();
  }
  return hits;
}
int BulletAllHitCasts(Scene& s) {
  static AllHits cb;
  int hits = 0;
  for (const Query& q : s.allHitCasts) {
    btVector3 from = Bt(q.origin), to = Bt(q.origin + q.direction * 20.0f);
    cb.hits.clear();
    cb.m_closestHitFraction = 1;
    s.world.convexSweepTest(&s.castSphere, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](const AllHits::Hit& a, const AllHits::Hit& b) { return a.fraction < b.fraction; });
    hits += int(std::min<size_t>(cb.hits.size(), 20));
  }
  return hits;
}
int BulletRays(Scene& s) {
  int hits = 0;
  for (const Query& q : s.rays) {
    btVector3 from = Bt(q.origin), to = Bt(q.origin + q.direction * 20.0f);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    s.world.rayTest(from, to, cb);
    hits += cb.hasHit();
  }
  return hits;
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

void BM_SphereCast(benchmark::State& st) { Measure(st, kSphereCasts, OurSphereCasts, true); }
void BM_BulletSphereCast(benchmark::State& st) { Measure(st, kSphereCasts, BulletSphereCasts, false); }
void BM_CapsuleCast(benchmark::State& st) { Measure(st, kCapsuleCasts, OurCapsuleCasts, true); }
void BM_BulletCapsuleCast(benchmark::State& st) { Measure(st, kCapsuleCasts, BulletCapsuleCasts, false); }
void BM_SphereCastAll(benchmark::State& st) { Measure(st, kAllHitCasts, OurAllHitCasts, true); }
void BM_BulletSphereCastAll(benchmark::State& st) { Measure(st, kAllHitCasts, BulletAllHitCasts, false); }
void BM_Raycast(benchmark::State& st) { Measure(st, kRays, OurRays, true); }
void BM_BulletRaycast(benchmark::State& st) { Measure(st, kRays, BulletRays, false); }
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
