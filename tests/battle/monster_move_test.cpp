// The monster's movement kinds: each kind's step, the speed rate it heeds or not, whether
// a knock-back may run beside it and where its Stop leaves the monster; what blocks each
// kind and what it reports then; paths, slides, bounces, waves and knock-backs.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "BattleFixture.h"
#include "battle/units/MonsterMoveByPath.h"
#include "battle/units/MonsterMoveRepulsed.h"
#include "battle/units/MonsterMoveSineToDir.h"
#include "battle/units/MonsterMoveToDir.h"
#include "battle/units/MonsterMoveVertical.h"

namespace battletest {
namespace {

using testsupport::ExpectNear;

class MonsterMoves : public BattleTest {
 protected:
  // Frames until the monster's first onMoveEnd(true).
  int StepToEnd(const MonsterLog& log, int frames = 200) {
    return StepUntil([&] { return log.Count("end true") > 0; }, frames);
  }
};

// One movement of each kind, started on a monster whose body centre stands at (0, 1, 0),
// for one second, at speed 4 where a kind takes one (0.0625 a frame). Columns: the kind;
// how it is started; the speed rate; where the monster is after 16 frames (a quarter of a
// second); whether a knock-back may start beside it; its height once Stop ran.
TEST_F(MonsterMoves, EachKindStepsHeedsTheSpeedRateAllowsKnockBacksAndStopsAsItShould) {
  Place("Target", {10, 0, 0}, 0);
  struct Row {
    const char* kind;
    std::function<void(MonsterScript&)> start;
    float rate;
    Vector3 after;
    bool repulsed;
    float stopHeight;
  };
  const Vector3 x(1, 0, 0);
  const int walls = Layer::StaticBlockLayer;
  engine::Transform* target = &GameObject::Find("Target")->GetTransform();
  // The jump: 1 + t (2 · 4.9 − 9.8 t) / 2 at t = 1/4; the hop: 1 + t (2 · 49 − 98 t) / 2.
  const float jumpY = 1 + 0.25f * (9.8f - 9.8f * 0.25f) / 2, hopY = 1 + 0.25f * (98 - 98 * 0.25f) / 2;
  const Row rows[] = {
      {"to dir", [&](MonsterScript& m) { m.MoveToDir(1, x, 4, walls, false); }, 1, {1, 1, 0}, true, 1},
      {"to dir, half rate", [&](MonsterScript& m) { m.MoveToDir(1, x, 4, walls, false); }, 0.5f, {0.5f, 1, 0}, true, 1},
      {"back", [&](MonsterScript& m) { m.MoveBackToDir(1, x, 4, walls); }, 1, {-1, 1, 0}, true, 1},
      {"path", [&](MonsterScript& m) { m.MoveByPath2(1, 4, {3, 7, 0}, {3, 0, 3}, walls); }, 1, {1, 1, 0}, false, 1},
      {"path, half rate", [&](MonsterScript& m) { m.MoveByPath2(1, 4, {3, 7, 0}, {3, 0, 3}, walls); }, 0.5f, {0.5f, 1, 0},
       false, 1},
      {"chase", [&](MonsterScript& m) { m.MoveToTarget(1, target, 4, walls); }, 1, {1, 1, 0}, true, 1},
      {"chase, half rate", [&](MonsterScript& m) { m.MoveToTarget(1, target, 4, walls); }, 0.5f, {0.5f, 1, 0}, true, 1},
      // The upward part of the jump's direction only shortens its run across: 4 / √10.
      {"jump", [&](MonsterScript& m) { m.JumpToDir(1, {1, 3, 0}, 4); }, 0.5f, {0.31622777f, jumpY, 0}, false, 0},
      {"vertical", [&](MonsterScript& m) { m.MoveVertical(1, 3); }, 0.5f, {0, 1.5f, 0}, false, 3},
      {"split", [&](MonsterScript& m) { m.SplitMove(1, x, 4, 0.5f, walls); }, 0.5f, {1, hopY, 0}, false, 0.5f},
      // The wave at a quarter of its wavelength 4: the full amplitude 1 to the side.
      {"sine", [&](MonsterScript& m) { m.MoveSineToDir(1, x, 4, 4, 1, walls); }, 0.5f, {1, 1, 1}, false, 1},
  };
  int id = 10;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    MonsterScript& m = Walker({0, 0, 0}, ++id);
    MonsterLog log;
    log.Watch(m);
    m.SetMoveSpeedRate(r.rate);
    r.start(m);
    Step(16);
    ExpectNear(m.GetTransform().Position(), r.after);
    EXPECT_EQ(log.Count("end false"), 0u);
    const Vector3 before = m.GetTransform().Position();
    EXPECT_EQ(m.BeRepulsed({0, 0, -1}, 0.5f), r.repulsed);
    if (r.repulsed) {
      Step(1);
      EXPECT_LT(m.GetTransform().Position().z, before.z - 0.4f) << "pushed beside the movement";
    }
    EXPECT_EQ(StepToEnd(log), r.repulsed ? 47 : 48) << "the frame whose time reaches the stop time";
    EXPECT_NEAR(m.GetTransform().Position().y, r.stopHeight, 1e-4f);
    EXPECT_EQ(m.CurrentMove(), nullptr);
    Step(10);
    EXPECT_EQ(log.Count("end true"), 1u);
    Object::DestroyImmediate(&m.GetGameObject());
  }
}

TEST_F(MonsterMoves, AStraightWalkIntoAWallReportsEveryBlockedFrameThenItsEnd) {
  Wall({1.25f, 1, 0}, {1, 2, 6});  // its face at x = 0.75: 0.25 from the body
  MonsterScript& m = Walker({0, 0, 0}, 7);
  MonsterLog log;
  log.Watch(m);
  m.MoveToDir(0.25f, {1, 0, 0}, 4, Layer::StaticBlockLayer, false);
  Step(16);
  EXPECT_EQ(log.Count("end false"), 15u);
  EXPECT_EQ(log.Count("end true"), 1u);
  EXPECT_EQ(log.lines.back(), "end true");
  ExpectNear(m.GetTransform().Position(), {0, 1, 0});
  // Halving the rate in the middle of a walk halves the next step.
  m.GetTransform().SetPosition({0, 1, 3.5f});
  m.MoveToDir(1, {0, 0, -1}, 4, Layer::StaticBlockLayer, false);
  Step(1);
  m.SetMoveSpeedRate(0.5f);
  Step(1);
  EXPECT_NEAR(m.GetTransform().Position().z, 3.5f - 0.0625f - 0.03125f, 1e-5f);
}

TEST_F(MonsterMoves, ABouncingWalkTurnsOnTheWallWithoutMovingOrReportingThatFrame) {
  Wall({1.25f, 1, 0}, {1, 2, 6});
  MonsterScript& m = Walker({0, 0, 0}, 7);
  MonsterLog log;
  log.Watch(m);
  m.MoveToDir(1, {1, 0, 0}, 4, Layer::StaticBlockLayer, true);
  Step(1);
  auto* walk = dynamic_cast<battle::MonsterMoveToDir*>(m.CurrentMove().get());
  ASSERT_NE(walk, nullptr);
  ExpectNear(walk->Dir(), {-1, 0, 0});
  ExpectNear(m.GetTransform().Position(), {0, 1, 0});
  Step(1);
  ExpectNear(m.GetTransform().Position(), {-0.0625f, 1, 0});
  Step(40);
  EXPECT_LT(m.GetTransform().Forward().x, -0.99f) << "turned to the new direction";
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(MonsterMoves, APathLandsOnEachPointTurnsToTheNextAndStandsAfterTheLast) {
  MonsterScript& m = Walker({0, 0, 0}, 7);
  m.MoveByPath2(3, 4, {1.03f, 9, 0}, {1.03f, -4, 1}, Layer::StaticBlockLayer);
  auto* path = dynamic_cast<battle::MonsterMoveByPath*>(m.CurrentMove().get());
  ASSERT_NE(path, nullptr);
  Step(17);  // 16 steps of 0.0625 leave 0.03, less than a step: the 17th lands
  EXPECT_EQ(m.GetTransform().Position(), Vector3(1.03f, 1, 0)) << "exactly on the point, the heights ignored";
  EXPECT_EQ(path->PathIndex(), 1);
  Step(40);
  EXPECT_GT(m.GetTransform().Forward().z, 0.99f) << "turned towards the second point";
  ExpectNear(m.GetTransform().Position(), {1.03f, 1, 1});
  EXPECT_EQ(path->PathIndex(), 2);
  const Vector3 there = m.GetTransform().Position();
  Step(60);
  EXPECT_EQ(m.GetTransform().Position(), there) << "stands until its time is out";
}

// What blocks each kind, with a wall (TileWall), a water tile, a scene object and another
// monster across its way at 0.25 from the body and a mask holding all of them. Columns:
// the kind and its start; the obstacle's layer; where the monster is after 16 frames;
// the onMoveEnd(false) reports.
TEST_F(MonsterMoves, EachKindIsBlockedByItsMaskAndReportsAsItShould) {
  const int all = Mask({Layer::Player, Layer::Monster, Layer::Scene, Layer::TileWall, Layer::TileWater});
  const Vector3 x(1, 0, 0);
  struct Row {
    const char* kind;
    std::function<void(MonsterScript&)> start;
    int layer;
    Vector3 after;
    size_t blocked;
  };
  const Row rows[] = {
      {"to dir, wall", [&](MonsterScript& m) { m.MoveToDir(1, x, 4, all, false); }, Layer::TileWall, {0, 1, 0}, 16},
      {"to dir, monster", [&](MonsterScript& m) { m.MoveToDir(1, x, 4, all, false); }, Layer::Monster, {0, 1, 0}, 16},
      {"to dir, not on the mask", [&](MonsterScript& m) { m.MoveToDir(1, x, 4, 0, false); }, Layer::TileWall,
       {1, 1, 0}, 0},
      {"path, wall", [&](MonsterScript& m) { m.MoveByPath2(1, 4, {5, 1, 0}, {9, 1, 0}, all); }, Layer::TileWall,
       {1, 1, 0}, 0},
      {"path, water", [&](MonsterScript& m) { m.MoveByPath2(1, 4, {5, 1, 0}, {9, 1, 0}, all); }, Layer::TileWater,
       {1, 1, 0}, 0},
      {"path, scene", [&](MonsterScript& m) { m.MoveByPath2(1, 4, {5, 1, 0}, {9, 1, 0}, all); }, Layer::Scene,
       {1, 1, 0}, 0},
      {"path, monster", [&](MonsterScript& m) { m.MoveByPath2(1, 4, {5, 1, 0}, {9, 1, 0}, all); }, Layer::Monster,
       {1, 1, 0}, 0},
      {"path, player", [&](MonsterScript& m) { m.MoveByPath2(1, 4, {5, 1, 0}, {9, 1, 0}, all); }, Layer::Player,
       {0, 1, 0}, 0},
      {"jump", [&](MonsterScript& m) { m.JumpToDir(1, x, 4); }, Layer::TileWall, {1, 1.91875f, 0}, 0},
      {"sine", [&](MonsterScript& m) { m.MoveSineToDir(1, x, 4, 4, 0.01f, all); }, Layer::TileWall, {0, 1, 0}, 16},
  };
  int id = 10;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    GameObject& obstacle = Place("Obstacle", {1.25f, 1, 0}, r.layer);
    obstacle.AddComponent<engine::physics::BoxCollider>().SetSize({1, 2, 6});
    MonsterScript& m = Walker({0, 0, 0}, ++id);
    MonsterLog log;
    log.Watch(m);
    r.start(m);
    Step(16);
    // The wave's first wanted point, 0.0625 along and a hair aside, is already blocked.
    ExpectNear(m.GetTransform().Position(), r.after, 1e-3f);
    EXPECT_EQ(log.Count("end false"), r.blocked);
    Object::DestroyImmediate(&m.GetGameObject());
    Object::DestroyImmediate(&obstacle);
  }
}

TEST_F(MonsterMoves, AChaseSlidesAlongAWallAtFortyFiveDegreesAtFullStepAndReportsOnlyWhenTheSlideIsBlocked) {
  // A wall turned 45° about y, its face 0.6525 from the body's centre across the chase
  // towards +x, so that the straight step is blocked and the slide along it is free.
  GameObject& wall = Wall({1.63f, 1, 0}, {1, 2, 20});
  wall.GetTransform().SetEulerAngles({0, 45, 0});
  GameObject& target = Place("Target", {10, 0, 0}, 0);
  MonsterScript& m = Walker({0, 0, 0}, 7);
  MonsterLog log;
  log.Watch(m);
  m.MoveToTarget(5, &target.GetTransform(), 4, Layer::StaticBlockLayer);
  Vector3 last = m.GetTransform().Position();
  for (int i = 0; i < 8; ++i) {
    Step(1);
    const Vector3 now = m.GetTransform().Position();
    ExpectNear(now - last, 0.0625f * Vector3(0.70710678f, 0, 0.70710678f), 1e-4f);
    last = now;
  }
  EXPECT_TRUE(log.lines.empty());
  // Boxed in: a second wall across the slide.
  Wall(last + Vector3(0.75f, 0, 0.75f), {4, 2, 1}).GetTransform().SetEulerAngles({0, 45, 0});
  Step(3);
  EXPECT_EQ(log.Count("end false"), 3u);
  EXPECT_EQ(m.GetTransform().Position(), last);
}

TEST_F(MonsterMoves, VerticalMovesSetTheHeightAndReportArrival) {
  MonsterScript& rising = Walker({0, 0, 0}, 7);
  MonsterScript& sinking = Walker({5, 0, 0}, 8);
  MonsterLog up, down;
  up.Watch(rising);
  down.Watch(sinking);
  sinking.MoveVertical(0, 0.75f);  // no time: at (0.75 − 1) a second
  auto* vertical = dynamic_cast<battle::MonsterMoveVertical*>(sinking.CurrentMove().get());
  ASSERT_NE(vertical, nullptr);
  EXPECT_FLOAT_EQ(vertical->VerticalSpeed(), -0.25f);
  rising.StartMoveEvent();
  rising.MoveVertical(2, 1.5f);     // 0.25 a second
  sinking.MoveVertical(2, 0.75f);   // −0.125 a second
  Step(32);
  EXPECT_NEAR(rising.GetTransform().Position().y, 1.125f, 1e-5f);
  EXPECT_NEAR(sinking.GetTransform().Position().y, 0.9375f, 1e-5f);
  // Lifted and lowered by someone else close to their heights, they reach them early.
  rising.GetTransform().SetPosition({0, 1.49f, 0});
  sinking.GetTransform().SetPosition({5, 0.76f, 0});
  Step(3);
  EXPECT_EQ(up.lines, std::vector<std::string>{"end true"}) << "the frame it crossed, no distance events";
  EXPECT_NEAR(rising.GetTransform().Position().y, 1.5f, 1e-6f) << "put on its height";
  Step(3);
  EXPECT_EQ(up.Count("end true"), 1u);
  EXPECT_GT(rising.GetTransform().Position().y, 1.5f) << "one that rose onto its height rises on";
  EXPECT_EQ(down.Count("end true"), 1u) << "crossed in the sixth frame";
  Step(3);
  EXPECT_EQ(down.Count("end true"), 4u) << "one that sank onto its height reports it every frame";
  EXPECT_NEAR(sinking.GetTransform().Position().y, 0.75f, 1e-6f);
  EXPECT_EQ(rising.GetTransform().Position().x, 0.0f);
  // Its time out, Stop puts it back on its height.
  StepUntil([&] { return up.Count("end true") > 1; }, 100);
  EXPECT_NEAR(rising.GetTransform().Position().y, 1.5f, 1e-6f);
}

TEST_F(MonsterMoves, AJumpComesBackToItsStartHeightAndEndsOnTheGround) {
  MonsterScript& m = Walker({0, 2, 0}, 7);  // body centre at height 3
  MonsterLog log;
  log.Watch(m);
  m.SetMoveSpeedRate(0.25f);
  m.JumpToDir(1, {0, 0, 2}, 3);
  Step(32);
  EXPECT_NEAR(m.GetTransform().Position().y, 3 + 0.5f * (9.8f - 9.8f * 0.5f) / 2, 1e-4f) << "the top of the arc";
  Step(31);
  EXPECT_NEAR(m.GetTransform().Position().y, 3 + (1 - 1.0f / 64) * (9.8f - 9.8f * (1 - 1.0f / 64)) / 2, 1e-4f);
  EXPECT_NEAR(m.GetTransform().Position().z, 3 * (1 - 1.0f / 64), 1e-4f) << "not scaled by the speed rate";
  Step(1);
  ExpectNear(m.GetTransform().Position(), {0, 0, 3 * (1 - 1.0f / 64)});
  EXPECT_EQ(log.lines, std::vector<std::string>{"end true"});
}

TEST_F(MonsterMoves, AWaveSwingsInThePlaneOfItsDirectionAndRejoinsItsCurveAfterBlockedFrames) {
  MonsterScript& m = Walker({0, 0, 0}, 7);
  MonsterLog log;
  log.Watch(m);
  m.MoveSineToDir(3, {0, 0, 1}, 4, 0, -2, Layer::StaticBlockLayer);
  auto* wave = dynamic_cast<battle::MonsterMoveSineToDir*>(m.CurrentMove().get());
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->Wavelength(), 1.0f);
  EXPECT_EQ(wave->Amplitude(), 1.0f);
  // A quarter wavelength along +z the wave is a full amplitude towards −x.
  Step(4);
  ExpectNear(m.GetTransform().Position(), {-1, 1, 0.25f});
  // A wall across its way for a few frames, then gone.
  GameObject& wall = Wall({0, 1, 1.35f}, {6, 2, 1});  // its face 0.1 before the body
  Step(4);
  EXPECT_EQ(log.Count("end false"), 4u);
  const Vector3 held = m.GetTransform().Position();
  Object::DestroyImmediate(&wall);
  Step(1);
  EXPECT_NE(m.GetTransform().Position(), held);
  // Nine frames: 0.5625 along, sin(2π · 0.5625) aside.
  ExpectNear(m.GetTransform().Position(), {-std::sin(6.2831855f * 0.5625f), 1, 0.5625f}, 1e-4f);
}

TEST_F(MonsterMoves, KnockBacksHalveTheirPushesAndAreReplacedBySecondOnes) {
  MonsterScript& m = Walker({0, 0, 0}, 7);
  ASSERT_TRUE(m.BeRepulsed({2, 0, 0}, 2));
  Step(3);
  ExpectNear(m.GetTransform().Position(), {3.5f, 1, 0});
  EXPECT_EQ(m.CurrentRepulsed(), nullptr) << "dropped once over";
  Step(1);
  ExpectNear(m.GetTransform().Position(), {3.5f, 1, 0});
  // A second one while one runs starts the count again.
  ASSERT_TRUE(m.BeRepulsed({0, 0, 1}, 1));
  Step(2);
  ASSERT_TRUE(m.BeRepulsed({0, 0, 1}, 1));
  EXPECT_EQ(m.CurrentRepulsed()->MoveCount(), 0);
  Step(3);
  ExpectNear(m.GetTransform().Position(), {3.5f, 1, 1.5f + 1.75f});
  // A push into a wall is lost.
  Wall({3.5f, 1, 4.5f}, {6, 2, 1});
  ASSERT_TRUE(m.BeRepulsed({0, 0, 1}, 1));
  Step(3);
  EXPECT_NEAR(m.GetTransform().Position().z, 3.25f, 1e-5f);
}

}  // namespace
}  // namespace battletest
