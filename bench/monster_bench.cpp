// Monsters at battle scale: 500 monsters chasing a target that circles the middle of a
// 200 × 200 arena among 500 walls (its four sides and 496 inside, turned about y). Each
// monster runs the tests' monster controller (tests/battle/templates/Monster.controller)
// on its animator, chases with MoveToTarget against walls, water and other monsters
// (every tenth is large, radius 1, so that its moves also cast the knee-high ray), counts
// its distance events, and attacks every two seconds (staggered), so that the wind-up,
// hit and idle behaviours run too.
//
//   BM_MonsterUpdate   the 500 monsters' own step (MonsterScript::Update) per frame, the
//                      rest of each frame (target, tweens, animators, physics) run beside
//                      it untimed; beside each batch, also untimed, the raw capsule sweep
//                      each monster's chase makes from the same state: update_ns and
//                      sweep_ns per monster, x_sweep the update's cost over the sweep's
//   BM_MonsterFrame    whole engine frames of that battle
//
// Items are monster updates, so items_per_second gives the cost per monster update. The
// counters allocs_per_frame count every operator new in the timed part after a warm-up of
// two seconds. The chase starts a turn tween per monster every frame (half a second
// long): tweens_running is how many run at once, tween_pool_growth how many records the
// tween pool grew by while measured (0: the pool held them all).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "BattleArena.h"
#include "CountingAllocator.h"
#include "battle/framework/Layer.h"
#include "battle/framework/PawnScript.h"
#include "battle/units/MonsterAnimator.h"
#include "battle/units/MonsterScript.h"
#include "battle/units/ScriptClasses.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/EngineClasses.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace {

using benchsupport::BorderWalls;
using benchsupport::Place;
using benchsupport::Wall;

using battle::Layer;
using battle::MonsterScript;
using engine::GameObject;
using engine::Vector3;
using Clock = std::chrono::steady_clock;

constexpr float kHalf = 100;
constexpr int kWalls = 500;
constexpr int kMonsters = 500;
constexpr int kChaseMask = Layer::StaticBlockLayer | (1 << Layer::Monster);

std::shared_ptr<engine::AnimatorController> LoadController() {
  std::ifstream in(std::string(IRONVALE_TEST_TEMPLATES) + "/Monster.controller");
  std::stringstream text;
  text << in.rdbuf();
  auto controller = engine::AnimatorController::FromJson("Bench/Monster.controller", nlohmann::json::parse(text.str()));
  return controller ? *controller : nullptr;
}

struct Battle {
  std::unique_ptr<engine::Engine> engine;
  std::shared_ptr<engine::AnimatorController> controller;
  std::vector<MonsterScript*> monsters;
  GameObject* target = nullptr;
  std::mt19937 random{20240602};
  int64_t frame = 0;
  int64_t marks = 0, hits = 0;

  Battle() {
    engine::Log::SetConsoleEcho(false);
    engine::reflect::RegisterEngineClasses();
    battle::RegisterUnitsScriptClasses();
    engine::EngineConfig config;
    config.usePrefsFile = false;
    engine = std::make_unique<engine::Engine>(std::move(config));
    controller = LoadController();
    BorderWalls(kHalf);
    for (int walls = 4; walls < kWalls; ++walls) Wall(Spot(), Vector3(Uniform(2, 8), 2, 1), Uniform(0, 180));
    target = &GameObject::Create("Target");
    for (int i = 0; i < kMonsters; ++i) Spawn(i);
  }

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
  Vector3 Spot() { return {Uniform(-kHalf + 2, kHalf - 2), 0, Uniform(-kHalf + 2, kHalf - 2)}; }
  void Spawn(int i) {
    const float radius = i % 10 == 0 ? 1.0f : 0.6f;
    GameObject& go = Place("Monster", Spot(), Layer::Monster);
    auto& capsule = go.AddComponent<engine::physics::CapsuleCollider>();
    capsule.SetRadius(radius);
    capsule.SetHeight(2);
    capsule.SetCenter({0, 1, 0});
    auto& pawn = go.AddComponent<battle::PawnScript>();
    pawn.PawnType = "Monster";
    pawn.PawnID = 1000 + i;
    go.AddComponent<engine::Animator>().SetController(controller);
    MonsterScript& m = go.AddComponent<MonsterScript>();
    m.Init(true, nullptr, Layer::StaticBlockLayer);
    m.onMove.Add([this](float) { ++marks; });
    m.onAnimHit.Add([this](const battle::MonsterAnimatorHit&) { ++hits; });
    m.StartMoveEvent();
    m.MoveToTarget(1e9f, &target->GetTransform(), Uniform(2, 4), kChaseMask);
    monsters.push_back(&m);
  }

  // The target circles the arena's middle; every two seconds (staggered) a monster stops
  // its walk animation and attacks, and walks on a second later.
  void Drive() {
    ++frame;
    const float a = float(frame) * 0.01f;
    target->GetTransform().SetPosition({40 * std::sin(a), 0, 40 * std::cos(a)});
    for (size_t i = 0; i < monsters.size(); ++i) {
      battle::MonsterAnimator& anim = *monsters[i]->Anim();
      const int64_t phase = (frame + int64_t(i)) % 120;
      if (phase == 0) {
        anim.Walk(false, 1);
        anim.Attack("Attack", 0.3f, 1);
      } else if (phase == 60) {
        anim.Walk(true, 1);
      }
    }
  }
  // Hands the monsters' steps to the benchmark (or back to the engine).
  void StepByHand(bool byHand) {
    for (MonsterScript* m : monsters) m->SetEnabled(!byHand);
  }
  void WarmUp() {
    for (int i = 0; i < 120; ++i) {
      Drive();
      engine->Step();
    }
  }

  // What one monster's chase asks of the physics in a frame: the sweep of its body
  // towards the target, as MonsterCapsuleMove makes it.
  bool RawSweep(const MonsterScript& m) const {
    const engine::Transform& node = m.GetTransform();
    const Vector3 p = node.Position();
    const Vector3 t = target->GetTransform().Position();
    const Vector3 dir = engine::math::Normalized(Vector3(t.x - p.x, 0, t.z - p.z));
    const auto& capsule = *m.Capsule();
    const Vector3 centre = p + capsule.Center();
    const float half = std::max(0.0f, capsule.Height() * 0.5f - capsule.Radius());
    engine::physics::RaycastHit hit;
    return engine::physics::Physics::CapsuleCast(centre + half * engine::math::kUp, centre - half * engine::math::kUp,
                                                 capsule.Radius(), dir, hit, 0.05f + 0.2f, kChaseMask);
  }
};

// The battle both benchmarks share. Ended by main before the program's statics are (the
// engine's object table among them), so that its engine tears down on live tables.
std::unique_ptr<Battle>& SharedSlot() {
  static std::unique_ptr<Battle> battle;
  return battle;
}

Battle& Shared() {
  std::unique_ptr<Battle>& battle = SharedSlot();
  if (!battle) {
    battle = std::make_unique<Battle>();
    battle->WarmUp();
  }
  return *battle;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_MonsterUpdate(benchmark::State& state) {
  Battle& b = Shared();
  b.StepByHand(true);
  double sweeps = 0, updates = 0;
  int64_t allocations = 0, found = 0;
  const size_t tweensBefore = engine::TweenSystem::OfCurrentEngine(true)->PoolCapacity();
  for (auto _ : state) {
    b.Drive();
    const auto t0 = Clock::now();
    for (const MonsterScript* m : b.monsters) found += b.RawSweep(*m);
    const auto t1 = Clock::now();
    const int64_t before = benchsupport::AllocationCount();
    for (MonsterScript* m : b.monsters) m->Update();
    const auto t2 = Clock::now();
    allocations += benchsupport::AllocationCount() - before;
    sweeps += Seconds(t1 - t0);
    updates += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t2 - t1));
    b.engine->Step();
  }
  b.StepByHand(false);
  const double n = double(state.iterations()) * double(b.monsters.size());
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
  state.counters["update_ns"] = updates * 1e9 / n;
  state.counters["sweep_ns"] = sweeps * 1e9 / n;
  state.counters["x_sweep"] = updates / sweeps;
  state.counters["blocked_per_frame"] = double(found) / double(state.iterations());
  state.counters["tween_pool_growth"] =
      double(engine::TweenSystem::OfCurrentEngine(true)->PoolCapacity() - tweensBefore);
  state.SetItemsProcessed(state.iterations() * int64_t(b.monsters.size()));
}
BENCHMARK(BM_MonsterUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MonsterFrame(benchmark::State& state) {
  Battle& b = Shared();
  const int64_t marks = b.marks, hits = b.hits;
  engine::TweenSystem& tweens = *engine::TweenSystem::OfCurrentEngine(true);
  int64_t allocations = 0;
  for (auto _ : state) {
    b.Drive();
    const int64_t before = benchsupport::AllocationCount();
    b.engine->Step();
    allocations += benchsupport::AllocationCount() - before;
  }
  const double frames = double(state.iterations());
  state.counters["allocs_per_frame"] = double(allocations) / frames;
  state.counters["tweens_running"] = double(tweens.RunningCount());
  state.counters["marks_per_frame"] = double(b.marks - marks) / frames;
  state.counters["hits_per_frame"] = double(b.hits - hits) / frames;
  state.SetItemsProcessed(state.iterations() * int64_t(b.monsters.size()));
}
BENCHMARK(BM_MonsterFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  SharedSlot().reset();
  benchmark::Shutdown();
  return 0;
}
