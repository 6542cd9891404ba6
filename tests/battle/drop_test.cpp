// Drops, flying effects and traps: a thrown drop arcs under DropItemGravity, bounces at
// half speed until it lands slower than DropItemBounceMinSpeed, and rests; a collected
// drop accelerates by DropItemCollectAcceleration to its (moving) collector without
// overshooting; effects fly along a direction or to a point; a trap reports the player's
// tank, and only it, once per interval.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BattleFixture.h"
#include "battle/framework/BattleConfig.h"
#include "battle/framework/BattleRandom.h"
#include "battle/weapons/DropItemScript.h"
#include "battle/weapons/FxScript.h"
#include "battle/weapons/TrapScript.h"

namespace battletest {
namespace {

using battle::BattleConfig;
using battle::DropItemMoveParabolic;
using battle::DropItemScript;
using battle::FxScript;
using battle::TrapScript;

class Drops : public BattleTest {
 protected:
  Drops() : throwTime_(BattleConfig::DropItemThrowTime) {}
  ~Drops() override { BattleConfig::DropItemThrowTime = throwTime_; }

  DropItemScript& Drop(Vector3 at) {
    GameObject& go = Place("Drop", at, 0);
    auto& d = go.AddComponent<DropItemScript>();
    d.Init();
    d.onMoveEnd.Add([this] { endFrames_.push_back(frame_); });
    return d;
  }
  void StepCounting(int frames) {
    for (int i = 0; i < frames; ++i) {
      ++frame_;
      Step();
    }
  }
  std::vector<int> endFrames_;
  int frame_ = 0;

 private:
  std::vector<float> throwTime_;
};

TEST_F(Drops, AThrowArcsUnderDropGravityAndBouncesAtHalfSpeedUntilTooSlow) {
  // A one-second arc: launch speed 49 upwards, 10 sideways; then arcs of 0.5, 0.25 and
  // 0.125 s (launch speeds 24.5, 12.25, 6.125); the last lands slower than 9.8 and rests.
  BattleConfig::DropItemThrowTime = {1.0f, 1.0f};
  DropItemScript& d = Drop({0, 0, 0});
  d.MoveThrow({10, 0, 0});
  auto* arc = dynamic_cast<DropItemMoveParabolic*>(d.CurrentMove().get());
  ASSERT_NE(arc, nullptr);
  EXPECT_FLOAT_EQ(arc->YSpeed(), 49.0f);
  EXPECT_FLOAT_EQ(arc->XSpeed(), 10.0f);
  std::vector<Vector3> path;
  for (int i = 0; i < 130 && endFrames_.empty(); ++i) {
    StepCounting(1);
    path.push_back(d.GetTransform().Position());
  }
  ASSERT_EQ(endFrames_, std::vector<int>{120}) << "1 + 0.5 + 0.25 + 0.125 seconds of 64 frames";
  const float g = BattleConfig::DropItemGravity;
  for (int f : {16, 32, 48}) {
    const float t = f / 64.0f;
    EXPECT_NEAR(path[size_t(f - 1)].y, 49 * t - 0.5f * g * t * t, 1e-3f) << "first arc, frame " << f;
  }
  EXPECT_NEAR(path[63].x, 10.0f, 1e-4f) << "the first landing is on the target";
  EXPECT_NEAR(path[63].y, 0.0f, 1e-4f);
  EXPECT_NEAR(path[63 + 16].y, 24.5f * 0.25f - 0.5f * g * 0.0625f, 1e-3f) << "second arc's top";
  EXPECT_VEC_NEAR(path.back(), Vector3(10 + 2.5f + 0.625f + 0.15625f, 0, 0), 1e-3f);
  EXPECT_EQ(d.CurrentMove(), nullptr) << "resting";
  StepCounting(10);
  EXPECT_EQ(endFrames_.size(), 1u);
}

TEST_F(Drops, AThrowBouncesTwoOrThreeTimesAndOneAtItsOwnPlaceStaysThere) {
  // Columns: throw time, bounces before it rests.
  const std::pair<float, int> rows[] = {{0.5f, 2}, {0.75f, 2}, {1.0f, 3}};
  for (auto [time, bounces] : rows) {
    BattleConfig::DropItemThrowTime = {time, time};
    DropItemScript& d = Drop({3, 0, 4});
    d.MoveThrow({3, 0, 4});
    int landings = 0;
    bool wasUp = false;
    std::vector<int> before = endFrames_;
    for (int i = 0; i < 200 && endFrames_.size() == before.size(); ++i) {
      StepCounting(1);
      const Vector3 p = d.GetTransform().Position();
      EXPECT_NEAR(p.x, 3, 1e-6f);
      EXPECT_NEAR(p.z, 4, 1e-6f);
      if (p.y <= 0 && wasUp) ++landings;
      wasUp = p.y > 0;
    }
    EXPECT_EQ(landings - 1, bounces) << "throw time " << time;
    Object::DestroyImmediate(&d.GetGameObject());
  }
  // The random throw time lies in the configured range.
  BattleConfig::DropItemThrowTime = {0.5f, 1.0f};
  battle::BattleRandom::SetSeed(7);
  for (int i = 0; i < 20; ++i) {
    DropItemScript& d = Drop({0, 0, 0});
    d.MoveThrow({5, 0, 0});
    const float t = static_cast<DropItemMoveParabolic*>(d.CurrentMove().get())->MoveTime();
    EXPECT_GE(t, 0.5f);
    EXPECT_LE(t, 1.0f);
    Object::DestroyImmediate(&d.GetGameObject());
  }
  // A throw configured to take no time lands on its target at once, with finite numbers.
  BattleConfig::DropItemThrowTime = {0.0f, 0.0f};
  DropItemScript& now = Drop({0, 2, 0});
  const size_t ended = endFrames_.size();
  now.MoveThrow({6, 0, 0});
  StepCounting(64);
  EXPECT_EQ(endFrames_.size(), ended + 1);
  EXPECT_TRUE(std::isfinite(now.GetTransform().Position().x));
}

TEST_F(Drops, CollectionAcceleratesToTheMovingCollectorAndNeverOvershoots) {
  GameObject& collector = Place("Collector", {20, 0, 0}, 0);
  DropItemScript& d = Drop({0, 0, 0});
  const Vector3 offset(0, 1, 0);
  d.MoveStraightTo(&collector, offset);
  std::vector<float> xs{0};
  for (int i = 0; i < 200 && endFrames_.empty(); ++i) {
    collector.GetTransform().SetPosition(collector.GetTransform().Position() + Vector3(5 / 64.0f, 0, 0));
    StepCounting(1);
    xs.push_back(d.GetTransform().Position().x);
    EXPECT_LE(xs.back(), collector.GetTransform().Position().x + 1e-4f) << "never past the collector";
  }
  ASSERT_EQ(endFrames_.size(), 1u);
  EXPECT_VEC_NEAR(d.GetTransform().Position(), collector.GetTransform().Position() + offset, 1e-5f);
  // Each step is the speed of that frame: DropItemCollectSpeed, plus the acceleration.
  for (int k : {1, 10, 30}) {
    const float speed = BattleConfig::DropItemCollectSpeed + BattleConfig::DropItemCollectAcceleration * k / 64.0f;
    const Vector3 moved(xs[size_t(k)] - xs[size_t(k - 1)], 0, 0);
    EXPECT_NEAR(std::abs(moved.x), speed / 64.0f, 0.01f) << "step " << k;
  }
  // A collector that is gone: the drop flies to where it was last seen and reports.
  GameObject& gone = Place("Gone", {0, 0, 30}, 0);
  DropItemScript& other = Drop({0, 0, 0});
  other.MoveStraightTo(&gone, Vector3(0));
  StepCounting(2);
  Object::DestroyImmediate(&gone);
  StepCounting(120);
  EXPECT_EQ(endFrames_.size(), 2u);
  EXPECT_VEC_NEAR(other.GetTransform().Position(), Vector3(0, 0, 30), 1e-5f);
}

TEST_F(Drops, ListenersMayStartAnotherMoveOrDestroyTheDrop) {
  BattleConfig::DropItemThrowTime = {0.5f, 0.5f};
  GameObject& collector = Place("Collector", {0, 0, 3}, 0);
  DropItemScript& d = Drop({0, 0, 0});
  int ends = 0;
  d.onMoveEnd.Add([&] {
    if (++ends == 1) d.MoveStraightTo(&collector, Vector3(0));
    else Object::DestroyImmediate(&d.GetGameObject());
  });
  d.MoveThrow({1, 0, 0});
  StepCounting(200);
  EXPECT_EQ(ends, 2);
}

class Effects : public BattleTest {};

TEST_F(Effects, FlyAlongADirectionForEverOrToAPointWhereTheyStay) {
  GameObject& go = Place("Fx", Vector3(0), 0);
  auto& fx = go.AddComponent<FxScript>();
  fx.MoveDir({1, 0, 0}, {0, 0, 2}, 8);
  EXPECT_VEC_NEAR(go.GetTransform().Forward(), Vector3(0, 0, 1), 1e-5f);
  Step(64);
  EXPECT_VEC_NEAR(go.GetTransform().Position(), Vector3(1, 0, 8), 1e-3f) << "8 a second along the unit direction";
  ASSERT_NE(fx.Fly(), nullptr);

  // Columns: from, to, speed, frames until the flight is dropped (the frame its time is
  // out, without a step: it stays where it is, within one step of the point).
  struct Row {
    Vector3 from, to;
    float speed;
    int frames;
  };
  const Row rows[] = {
      {{0, 0, 0}, {10, 0, 0}, 5, 128},
      {{2, 0, 2}, {2, 0, 2}, 5, 1},
      {{0, 0, 0}, {3, 0, 4}, 0, 1},
      {{0, 0, 0}, {0, 0, 1}, 0.3f, 214},
  };
  for (const Row& r : rows) {
    fx.MoveTargetPos(r.from, r.to, r.speed);
    int frames = 0;
    while (fx.Fly() && frames < 400) {
      Step();
      ++frames;
      const Vector3 p = go.GetTransform().Position();
      EXPECT_LE(glm::distance(p, r.from), glm::distance(r.to, r.from) + 1e-4f) << "never past the point";
    }
    EXPECT_NEAR(frames, r.frames, 1) << "speed " << r.speed;
    const Vector3 end = go.GetTransform().Position();
    EXPECT_LE(glm::distance(end, r.speed > 0 ? r.to : r.from), r.speed * kFrame + 1e-4f);
    Step(4);
    EXPECT_VEC_NEAR(go.GetTransform().Position(), end, 1e-6f) << "stays";
  }
  fx.MoveDir(Vector3(0), {1, 0, 0}, 1);
  fx.Stop();
  Step();
  EXPECT_VEC_NEAR(go.GetTransform().Position(), Vector3(0), 1e-6f);
  fx.Dispose();
  Step();
  EXPECT_EQ(go.GetComponent<FxScript>(), nullptr) << "the component is removed";
  EXPECT_FALSE(go.IsDestroying()) << "the effect object stays";
}

class Traps : public BattleTest {
 protected:
  TrapScript& Trap(Vector3 at, float radius) {
    GameObject& go = Place("Trap", at, 0);
    auto& sphere = go.AddComponent<engine::physics::SphereCollider>();
    sphere.SetRadius(1);
    sphere.SetIsTrigger(true);
    auto& trap = go.AddComponent<TrapScript>();
    trap.ResizeSphere(radius);
    trap.onCollideMaster.Add([this] { reports_.push_back(engine::Time::Now() - start_); });
    return trap;
  }
  std::vector<float> reports_;
  float start_ = 0;
};

TEST_F(Traps, ReportThePlayerInsideOncePerIntervalAfterAHalfSecondGrace) {
  Player({0, 0, 0});
  Monster({1, 0, 0}, 60);  // a monster inside too: neither reported nor touching the timer
  TrapScript& trap = Trap({0, 1, 0}, 3);
  EXPECT_VEC_NEAR(trap.GetTransform().LocalScale(), Vector3(3), 1e-6f);
  start_ = engine::Time::Now();
  trap.Init(1.0f);
  Step(64 * 4);
  ASSERT_EQ(reports_.size(), 3u);
  const float fixed = engine::Time::FixedDeltaTime();
  for (size_t i = 0; i < reports_.size(); ++i) {
    EXPECT_GE(reports_[i], 1.5f + i - 1e-4f) << "report " << i;
    EXPECT_LE(reports_[i], 1.5f + i + fixed + kFrame) << "report " << i;
  }
}

TEST_F(Traps, OnlyAPlayerPawnSetsItOff) {
  Monster({0, 0, 0}, 61);
  GameObject& wingman = Place("Wingman", {0, 1, 0.5f}, Layer::Wingman);
  wingman.AddComponent<engine::physics::SphereCollider>().SetRadius(0.5f);
  wingman.AddComponent<PawnScript>().PawnType = std::string(battle::PawnType::Wingman);
  TrapScript& trap = Trap({0, 1, 0}, 3);
  trap.Init(0.0f);
  Step(128);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(Traps, ResizeCubeReachesHalfXBehindAndTheRestInFront) {
  // Columns: x, z, box size, box centre.
  struct Row {
    float x, z;
    Vector3 size, centre;
  };
  const Row rows[] = {
      {2, 1, {2, 2, 2}, {0, 1, 0}},
      {2, 6, {2, 2, 6}, {0, 1, 2}},
      {4, 4, {4, 2, 4}, {0, 1, 0}},
  };
  GameObject& go = Place("Trap", Vector3(0), 0);
  auto& box = go.AddComponent<engine::physics::BoxCollider>();
  auto& trap = go.AddComponent<TrapScript>();
  for (const Row& r : rows) {
    trap.ResizeCube(r.x, r.z);
    EXPECT_VEC_NEAR(box.Size(), r.size, 1e-6f) << r.x << " × " << r.z;
    EXPECT_VEC_NEAR(box.Center(), r.centre, 1e-6f);
  }
  // Without a box, nothing happens.
  auto& bare = Place("Bare", Vector3(0), 0).AddComponent<TrapScript>();
  bare.ResizeCube(2, 6);
}

}  // namespace
}  // namespace battletest
