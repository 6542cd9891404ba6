// Bullets at battle scale. The scene: 500 walls (the four sides of a 200 × 200 arena and
// 496 walls inside it, turned about y) and 300 monster capsules with pawns; the bullets
// fly straight at 30 a second, pierce monsters and bounce off walls without end, so that
// every one of them flies (and tests for hits) every frame.
//
//   BM_BulletUpdate        2,000 straight bullets, one frame of each (their Update); beside
//                          each batch, untimed by the benchmark, the raw physics queries
//                          those bullets make from the same state (the wall ray and the
//                          sphere sweep of each): update_ns and queries_ns per bullet, and
//                          x_queries, the update's cost over the queries'. Measured side by
//                          side, batch by batch, so the ratio holds on a busy machine.
//   BM_BattleFrame         whole engine frames of that battle
//   BM_ReportedHitLua      engine frames of 500 bullets at 60 a second whose every reported
//                          hit goes to a Lua handler, in the same battle with the 300
//                          monsters packed 2.5 apart in a walled pen in its middle (the
//                          other walls outside it), so that hits come every frame;
//                          lua_ns_per_hit is the time spent in the Lua handler per hit
//   BM_ReportedHitHost     the same with a host handler
//
// The benchmarks of one scene share one battle. Items are bullet updates (for the hit
// benchmarks: reported hits), so items_per_second gives the cost per bullet update (per
// reported hit, the whole frame's work counted). The counter allocs_per_frame counts every
// operator new in the timed frames after a warm-up.

#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "BattleArena.h"
#include "CountingAllocator.h"
#include "RatioReporter.h"
#include "battle/framework/Layer.h"
#include "battle/framework/PawnScript.h"
#include "battle/weapons/BulletFlyStraight.h"
#include "battle/weapons/BulletScript.h"
#include "battle/weapons/ScriptClasses.h"
#include "core/ScriptClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/lua/Machine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/EngineClasses.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

using core::RegisterCoreScriptClasses;

namespace {

using benchsupport::BorderWalls;
using benchsupport::Place;
using benchsupport::Wall;

using battle::BulletScript;
using battle::BulletScriptParam;
using battle::Layer;
using engine::GameObject;
using engine::Vector3;
using Clock = std::chrono::steady_clock;

constexpr float kHalf = 100;  // the arena reaches from -100 to 100 in x and z
constexpr int kWalls = 500;
constexpr int kMonsters = 300;
constexpr int kTargets = (1 << Layer::Monster) | (1 << Layer::Scene) | (1 << Layer::TileWall);

// Where the monsters stand: over the whole arena, or packed in a pen in its middle.
enum class Layout { Spread, Crowd };
constexpr float kPenX = 26, kPenZ = 20;

struct Battle {
  std::unique_ptr<engine::Engine> engine;
  std::vector<BulletScript*> bullets;
  int64_t hits = 0;
  std::mt19937 random{20240601};
  Layout layout;

  explicit Battle(Layout l = Layout::Spread) : layout(l) {
    engine::Log::SetConsoleEcho(false);
    engine::EngineConfig config;
    config.usePrefsFile = false;
    engine = std::make_unique<engine::Engine>(std::move(config));
    BorderWalls(kHalf);
    int walls = 4;
    if (layout == Layout::Crowd) {
      Wall({0, 1, kPenZ + 0.5f}, {2 * kPenX + 2, 2, 1}, 0);
      Wall({0, 1, -kPenZ - 0.5f}, {2 * kPenX + 2, 2, 1}, 0);
      Wall({kPenX + 0.5f, 1, 0}, {1, 2, 2 * kPenZ + 2}, 0);
      Wall({-kPenX - 0.5f, 1, 0}, {1, 2, 2 * kPenZ + 2}, 0);
      walls += 4;
    }
    while (walls < kWalls) {
      const Vector3 at = Spot();
      if (layout == Layout::Crowd && std::abs(at.x) < kPenX + 6 && std::abs(at.z) < kPenZ + 6) continue;
      Wall(at, Vector3(Uniform(2, 8), 2, 1), Uniform(0, 180));
      ++walls;
    }
    for (int i = 0; i < kMonsters; ++i) {
      const Vector3 at = layout == Layout::Spread ? Spot() : Vector3(2.5f * float(i % 20) - 23.75f, 0, 2.5f * float(i / 20) - 17.5f);
      GameObject& go = Place("Monster", at + Vector3(0, 1, 0), Layer::Monster);
      auto& capsule = go.AddComponent<engine::physics::CapsuleCollider>();
      capsule.SetRadius(0.6f);
      capsule.SetHeight(2);
      auto& pawn = go.AddComponent<battle::PawnScript>();
      pawn.PawnType = "Monster";
      pawn.PawnID = 1000 + i;
      pawn.Init(0.6f);
    }
  }

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
  Vector3 Spot() { return {Uniform(-kHalf + 2, kHalf - 2), 0, Uniform(-kHalf + 2, kHalf - 2)}; }
  // Where bullets start: anywhere in the arena, or in the pen.
  Vector3 Start() {
    return layout == Layout::Spread ? Spot() : Vector3(Uniform(-kPenX + 1, kPenX - 1), 0, Uniform(-kPenZ + 1, kPenZ - 1));
  }

  // Bullets that fly for good: they pierce monsters and bounce off walls without end.
  void Fire(int count, float speed = 30) {
    for (int i = 0; i < count; ++i) {
      GameObject& go = Place("Bullet", Start() + Vector3(0, 0.5f, 0), Layer::Bullet);
      BulletScript& b = go.AddComponent<BulletScript>();
      const float a = Uniform(0, 2 * engine::math::kPi);
      BulletScriptParam p;
      p.ID = i + 1;
      p.FlyType = 1;
      p.Direction = {std::sin(a), 0, std::cos(a)};
      p.Speed = speed;
      p.MaxDistance = 1e9f;
      p.TargetLayerMask = kTargets;
      p.BounceCount = INT_MAX;
      p.Pierce = true;
      b.Init(p);
      bullets.push_back(&b);
    }
  }
  void CountHitsInTheHost() {
    for (BulletScript* b : bullets) b->onHit.Add([this](const battle::BulletHitInfo&) { ++hits; });
  }
  void WarmUp() {
    for (int i = 0; i < 120; ++i) engine->Step();
  }

  // What one bullet asks of the physics in a frame: the wall ray and the sphere sweep
  // against the rest, as its straight flight makes them.
  static bool RawQueries(const BulletScript& b) {
    const auto& fly = static_cast<const battle::BulletFlyStraight&>(*b.Fly());
    const Vector3 dir = fly.Param().Direction;
    const float step = fly.Speed() * engine::Time::DeltaTime();
    const Vector3 origin = b.GetHitOrigin(false, dir);
    const float length = b.GetHitCheckDis(false, step);
    engine::physics::RaycastHit wall, other;
    const bool w = engine::physics::Physics::Raycast(origin, dir, wall, length, 1 << Layer::TileWall);
    const bool o = engine::physics::Physics::SphereCast(origin, b.Radius(), dir, other, length,
                                                        kTargets & ~(1 << Layer::TileWall));
    return w || o;
  }
};

// One battle for every benchmark of a layout, so that they measure the same objects in the
// same memory (an engine is current one at a time: a new layout replaces the battle).
// Ended by main before the program's statics are (the engine's object table among them),
// so that its engine tears down on live tables.
std::unique_ptr<Battle>& SharedSlot() {
  static std::unique_ptr<Battle> battle;
  return battle;
}

Battle& Shared(Layout layout) {
  std::unique_ptr<Battle>& battle = SharedSlot();
  if (!battle || battle->layout != layout) {
    battle.reset();
    battle = std::make_unique<Battle>(layout);
    if (layout == Layout::Spread) {
      battle->Fire(2000);
      battle->CountHitsInTheHost();
    } else {
      battle->Fire(500, 60);
    }
    battle->WarmUp();
  }
  return *battle;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_BulletUpdate(benchmark::State& state) {
  Battle& b = Shared(Layout::Spread);
  double queries = 0, updates = 0;
  int64_t found = 0, allocations = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (BulletScript* bullet : b.bullets) found += Battle::RawQueries(*bullet);
    const auto t1 = Clock::now();
    const int64_t before = benchsupport::AllocationCount();
    for (BulletScript* bullet : b.bullets) bullet->Update();
    const auto t2 = Clock::now();
    allocations += benchsupport::AllocationCount() - before;
    queries += Seconds(t1 - t0);
    updates += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t2 - t1));
  }
  const double n = double(state.iterations()) * double(b.bullets.size());
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
  state.counters["update_ns"] = updates * 1e9 / n;
  state.counters["queries_ns"] = queries * 1e9 / n;
  state.counters["x_queries"] = updates / queries;
  state.counters["found_per_frame"] = double(found) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * int64_t(b.bullets.size()));
}
BENCHMARK(BM_BulletUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BattleFrame(benchmark::State& state) {
  Battle& b = Shared(Layout::Spread);
  const int64_t hits = b.hits;
  const int64_t before = benchsupport::AllocationCount();
  for (auto _ : state) b.engine->Step();
  state.counters["allocs_per_frame"] = double(benchsupport::AllocationCount() - before) / double(state.iterations());
  state.counters["hits_per_frame"] = double(b.hits - hits) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * int64_t(b.bullets.size()));
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

void ReportedHits(benchmark::State& state, bool lua) {
  Battle& b = Shared(Layout::Crowd);
  for (BulletScript* bullet : b.bullets) bullet->onHit.Clear();
  std::unique_ptr<engine::lua::Machine> machine;
  // With Lua: host listeners just before and after the Lua one, so that the time spent in
  // the Lua handler (the hit record pushed, the call, its return) is measured hit by hit.
  Clock::time_point entered;
  double inLua = 0;
  if (lua) {
    engine::reflect::RegisterEngineClasses();
    RegisterCoreScriptClasses();
    battle::RegisterWeaponsScriptClasses();
    machine = std::make_unique<engine::lua::Machine>();
    machine->DoString("hits = 0\nfunction Watch(b) b.onHit:Add(function(info) hits = hits + 1 end) end");
    for (BulletScript* bullet : b.bullets) {
      bullet->onHit.Add([&](const battle::BulletHitInfo&) { entered = Clock::now(); });
      machine->SetGlobal<BulletScript*>("bullet", bullet);
      machine->DoString("Watch(bullet)");
      bullet->onHit.Add([&](const battle::BulletHitInfo&) { inLua += Seconds(Clock::now() - entered); });
    }
  } else {
    b.CountHitsInTheHost();
  }
  auto hits = [&]() -> int64_t { return lua ? machine->GetGlobal<int64_t>("hits").value_or(0) : b.hits; };
  for (int i = 0; i < 30; ++i) b.engine->Step();
  const int64_t first = hits();
  inLua = 0;
  const auto start = Clock::now();
  for (auto _ : state) b.engine->Step();
  const double seconds = Seconds(Clock::now() - start);
  const int64_t reported = hits() - first;
  state.counters["hits_per_frame"] = double(reported) / double(state.iterations());
  state.counters["ns_per_hit"] = reported > 0 ? seconds * 1e9 / double(reported) : 0;
  if (lua) state.counters["lua_ns_per_hit"] = reported > 0 ? inLua * 1e9 / double(reported) : 0;
  state.SetItemsProcessed(reported);
  // The Lua functions go with their machine.
  for (BulletScript* bullet : b.bullets) bullet->onHit.Clear();
}

void BM_ReportedHitLua(benchmark::State& state) { ReportedHits(state, true); }
BENCHMARK(BM_ReportedHitLua)->Unit(benchmark::kMicrosecond);

void BM_ReportedHitHost(benchmark::State& state) { ReportedHits(state, false); }
BENCHMARK(BM_ReportedHitHost)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::RatioReporter reporter;
  reporter.AddPair("BM_ReportedHitLua", "BM_ReportedHitHost");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  SharedSlot().reset();
  benchmark::Shutdown();
  return 0;
}
