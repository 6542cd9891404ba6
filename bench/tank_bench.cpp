// The player's tank at battle scale: the tank drives a circle through a 120 × 120 arena
// (its four sides and 96 walls inside, turned about y) among 300 monsters, which it
// shoves out of its way; eight lasers sit on eight muzzles of its gun, 45° apart, sweeping
// for monsters; 200 drops fly, accelerating, to it from 10 to 40 away. A drop that arrives
// reports onMoveEnd; the driver (the scripts' part) sends it off again from a new spot
// before the next frame, outside the components' time.
//
//   BM_TankComponents  one frame of these components, called by hand and timed each:
//                      the tank's Move (pusher sweep and controller move) with its own
//                      update and the hull's track scroll (tank_ns), a laser's update
//                      (laser_ns per laser), a drop's flight (drop_ns per drop); the rest
//                      of the frame (physics, the monsters) runs beside it untimed.
//                      allocs_per_frame counts every operator new in the timed calls;
//                      relaunch_allocs_per_frame those of the driver's new flights (one
//                      movement object per drop sent off, as a bullet's Init makes its
//                      flight), arrivals_per_frame how many drops arrived.
//   BM_TankFrame       whole engine frames of that battle with the driver's moves;
//                      allocs_per_frame leaves out the driver's relaunches only.
//
// Both after a warm-up of two seconds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "BattleArena.h"
#include "CountingAllocator.h"
#include "battle/framework/Layer.h"
#include "battle/framework/PawnScript.h"
#include "battle/framework/TurretScript.h"
#include "battle/units/MasterScript.h"
#include "battle/units/MonsterScript.h"
#include "battle/units/ScriptClasses.h"
#include "battle/units/VehicleScript.h"
#include "battle/weapons/DropItemScript.h"
#include "battle/weapons/LaserScript.h"
#include "battle/weapons/LineWeaponParams.h"
#include "battle/weapons/ScriptClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/reflect/EngineClasses.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

using benchsupport::BorderWalls;
using benchsupport::Place;
using benchsupport::Wall;

using battle::Layer;
using engine::GameObject;
using engine::Vector3;
using Clock = std::chrono::steady_clock;

constexpr float kHalf = 60;
constexpr int kWalls = 100;
constexpr int kMonsters = 300;
constexpr int kLasers = 8;
constexpr int kDrops = 200;
constexpr float kSpeed = 8;    // the tank's, world units a second
constexpr float kCircle = 20;  // radius of its drive

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Battle {
  std::unique_ptr<engine::Engine> engine;
  std::mt19937 random{20240603};
  battle::MasterScript* tank = nullptr;
  battle::VehicleScript* vehicle = nullptr;
  std::vector<battle::LaserScript*> lasers;
  std::vector<battle::DropItemScript*> drops;
  std::vector<battle::DropItemScript*> arrived;
  int64_t frame = 0, arrivals = 0, laserHits = 0;

  Battle() {
    engine::Log::SetConsoleEcho(false);
    engine::reflect::RegisterEngineClasses();
    battle::RegisterWeaponsScriptClasses();
    battle::RegisterUnitsScriptClasses();
    engine::EngineConfig config;
    config.usePrefsFile = false;
    engine = std::make_unique<engine::Engine>(std::move(config));
    BorderWalls(kHalf);
    for (int walls = 4; walls < kWalls;) {
      const Vector3 at = Spot();
      // Keep the tank's road (a ring of radius 20 about the middle) clear.
      if (std::abs(glm::length(Vector3(at.x, 0, at.z)) - kCircle) < 8) continue;
      Wall(at + Vector3(0, 1, 0), Vector3(Uniform(2, 8), 2, 1), Uniform(0, 180));
      ++walls;
    }
    for (int i = 0; i < kMonsters; ++i) Monster(i);
    Tank();
    arrived.reserve(kDrops);
    for (int i = 0; i < kDrops; ++i) Drop();
  }

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
  Vector3 Spot() { return {Uniform(-kHalf + 2, kHalf - 2), 0, Uniform(-kHalf + 2, kHalf - 2)}; }
  void Monster(int i) {
    // Half of them near the tank's road, where it meets them.
    Vector3 at = Spot();
    if (i % 2 == 0) {
      const float a = Uniform(0, 6.2831853f);
      const float r = kCircle + Uniform(-3, 3);
      at = {r * std::sin(a), 0, r * std::cos(a)};
    }
    GameObject& go = Place("Monster", at, Layer::Monster);
    auto& capsule = go.AddComponent<engine::physics::CapsuleCollider>();
    capsule.SetRadius(0.6f);
    capsule.SetHeight(2);
    capsule.SetCenter({0, 1, 0});
    auto& pawn = go.AddComponent<battle::PawnScript>();
    pawn.PawnType = "Monster";
    pawn.PawnID = 1000 + i;
    go.AddComponent<battle::MonsterScript>().Init(true, nullptr, Layer::StaticBlockLayer);
  }
  void Tank() {
    GameObject& go = Place("Tank", {0, 0, -kCircle}, Layer::Player);
    auto& cc = go.AddComponent<engine::physics::CharacterController>();
    cc.SetRadius(0.8f);
    cc.SetHeight(2);
    cc.SetCenter({0, 1, 0});
    auto& pawn = go.AddComponent<battle::PawnScript>();
    pawn.PawnType = "Player";
    pawn.PawnID = 1;
    GameObject& gun = GameObject::Create("Gun");
    gun.GetTransform().SetParent(&go.GetTransform(), false);
    GameObject& anchor = GameObject::Create("Anchor");
    anchor.GetTransform().SetParent(&go.GetTransform(), false);
    anchor.GetTransform().SetLocalPosition({0, 1.2f, -0.2f});
    auto& turret = go.AddComponent<battle::TurretScript>();
    turret.Init("Gun", false);
    vehicle = &go.AddComponent<battle::VehicleScript>();
    vehicle->TurretAnchor = &anchor;
    GameObject& track = GameObject::Create("Track");
    track.GetTransform().SetParent(&go.GetTransform(), false);
    auto& renderer = track.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMaterial(std::make_shared<engine::Material>("Unlit/Texture", "Track"));
    vehicle->SetTrackRender({&renderer});
    tank = &go.AddComponent<battle::MasterScript>();
    tank->Init(&turret, vehicle);
    for (int i = 0; i < kLasers; ++i) {
      GameObject& muzzle = GameObject::Create("Muzzle");
      muzzle.GetTransform().SetParent(&gun.GetTransform(), false);
      muzzle.GetTransform().SetLocalPosition({0, 0.2f, 0});
      muzzle.GetTransform().SetLocalEulerAngles({0, 45.0f * float(i), 0});
      GameObject& beam = GameObject::Create("Laser");
      GameObject& fx = GameObject::Create("LaserFx");
      fx.GetTransform().SetParent(&beam.GetTransform(), false);
      auto& laser = beam.AddComponent<battle::LaserScript>();
      auto param = std::make_shared<battle::LaserParam>();
      param->Time = 1e9f;
      param->TargetLayerMask = 1 << Layer::Monster;
      laser.onHit.Add([this](int, Vector3, Vector3) { ++laserHits; });
      laser.Init(&muzzle, &fx, param);
      lasers.push_back(&laser);
    }
  }
  void Drop() {
    GameObject& go = Place("Drop", Vector3(0), 0);
    auto& drop = go.AddComponent<battle::DropItemScript>();
    drop.Init();
    drop.onMoveEnd.Add([this, d = &drop] { arrived.push_back(d); });
    drops.push_back(&drop);
    SendOff(drop);
  }
  // The scripts' part: a drop appears 10 to 40 from the tank and flies to it.
  void SendOff(battle::DropItemScript& drop) {
    const float a = Uniform(0, 6.2831853f), r = Uniform(10, 40);
    drop.GetTransform().SetPosition(tank->GetTransform().Position() + Vector3(r * std::sin(a), 0, r * std::cos(a)));
    drop.MoveStraightTo(&tank->GetGameObject(), Vector3(0, 1, 0));
  }
  // The driver's move for this frame: along the circle about the middle.
  Vector3 Motion() const {
    const Vector3 p = tank->GetTransform().Position();
    const Vector3 tangent = engine::math::Normalized(Vector3(-p.z, 0, p.x));
    const Vector3 inward = engine::math::Normalized(Vector3(-p.x, 0, -p.z)) * (glm::length(Vector3(p.x, 0, p.z)) - kCircle);
    return (tangent + 0.5f * inward) * (kSpeed * engine::Time::DeltaTime());
  }
  // Drops that arrived are sent off again; the allocations this makes.
  int64_t Relaunch() {
    const int64_t before = benchsupport::AllocationCount();
    arrivals += int64_t(arrived.size());
    for (battle::DropItemScript* d : arrived) SendOff(*d);
    arrived.clear();
    return benchsupport::AllocationCount() - before;
  }
  void ByHand(bool byHand) {
    tank->SetEnabled(!byHand);
    vehicle->SetEnabled(!byHand);
    for (auto* l : lasers) l->SetEnabled(!byHand);
    for (auto* d : drops) d->SetEnabled(!byHand);
  }
  void WarmUp() {
    for (int i = 0; i < 120; ++i) {
      tank->Move(Motion());
      engine->Step();
      Relaunch();
    }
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

void BM_TankComponents(benchmark::State& state) {
  Battle& b = Shared();
  b.ByHand(true);
  double tankTime = 0, laserTime = 0, dropTime = 0;
  int64_t allocations = 0, relaunchAllocations = 0;
  const int64_t arrivals = b.arrivals;
  for (auto _ : state) {
    const int64_t before = benchsupport::AllocationCount();
    const auto t0 = Clock::now();
    b.tank->Move(b.Motion());
    b.tank->Update();
    const auto t1 = Clock::now();
    for (auto* l : b.lasers) l->Update();
    const auto t2 = Clock::now();
    for (auto* d : b.drops) d->Update();
    const auto t3 = Clock::now();
    b.tank->LateUpdate();
    b.vehicle->LateUpdate();
    const auto t4 = Clock::now();
    allocations += benchsupport::AllocationCount() - before;
    tankTime += Seconds(t1 - t0) + Seconds(t4 - t3);
    laserTime += Seconds(t2 - t1);
    dropTime += Seconds(t3 - t2);
    state.SetIterationTime(Seconds(t4 - t0));
    b.engine->Step();
    relaunchAllocations += b.Relaunch();
  }
  b.ByHand(false);
  const double frames = double(state.iterations());
  state.counters["allocs_per_frame"] = double(allocations) / frames;
  state.counters["relaunch_allocs_per_frame"] = double(relaunchAllocations) / frames;
  state.counters["arrivals_per_frame"] = double(b.arrivals - arrivals) / frames;
  state.counters["tank_ns"] = tankTime * 1e9 / frames;
  state.counters["laser_ns"] = laserTime * 1e9 / (frames * kLasers);
  state.counters["drop_ns"] = dropTime * 1e9 / (frames * kDrops);
}
BENCHMARK(BM_TankComponents)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TankFrame(benchmark::State& state) {
  Battle& b = Shared();
  int64_t allocations = 0;
  const int64_t hits = b.laserHits;
  for (auto _ : state) {
    const int64_t before = benchsupport::AllocationCount();
    b.tank->Move(b.Motion());
    b.engine->Step();
    allocations += benchsupport::AllocationCount() - before;
    b.Relaunch();
  }
  const double frames = double(state.iterations());
  state.counters["allocs_per_frame"] = double(allocations) / frames;
  state.counters["laser_hits_per_frame"] = double(b.laserHits - hits) / frames;
}
BENCHMARK(BM_TankFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  SharedSlot().reset();
  benchmark::Shutdown();
  return 0;
}
