// The two kinds that fly a line and count their hits: the straight kind (1) and the
// tracking kind (8), each as a table of its rows (motion, hit test, what a hit means,
// pass, pierce, bounce, end), then the rules that need a closer look: the speed change,
// the wall-versus-unit tie, passes with and without SetPass, the homing turn.
//
// The bullet starts at (0, 0.5, 0) flying +x with radius 0.4; frames are 1/64 s, so a
// speed of 64 is one unit a frame.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "BattleFixture.h"
#include "battle/weapons/BulletFlyStraight.h"
#include "battle/weapons/BulletFlyTrack.h"

namespace battletest {
namespace {

using testsupport::ExpectNear;

// A unit with a box for a body, so that the sphere meets a flat face head-on.
PawnScript& BoxUnit(Vector3 center, Vector3 size, int id) {
  GameObject& go = GameObject::Create(fmt::format("Unit{}", id));
  go.GetTransform().SetPosition(center);
  go.SetLayer(Layer::Monster);
  go.AddComponent<engine::physics::BoxCollider>().SetSize(size);
  PawnScript& pawn = go.AddComponent<PawnScript>();
  pawn.PawnType = "Monster";
  pawn.PawnID = id;
  return pawn;
}

// One row: the scene, the record's changes, the lines until the first end, and where the
// bullet is when it ends.
struct Row {
  const char* what;
  std::function<void()> scene;
  std::function<void(BulletScriptParam&)> record;
  std::vector<std::string> lines;
  Vector3 endsAt;
};

class LineFlights : public BattleTest {
 protected:
  void RunRows(int flyType, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      Restart();
      E().SetFrameTime(kFrame);
      if (row.scene) row.scene();
      BulletScript& b = Bullet({0, 0.5f, 0});
      Recorder r;
      r.Watch(b);
      BulletScriptParam p = Straight({1, 0, 0}, 64, 15, WallsAndUnits());
      p.FlyType = flyType;
      if (row.record) row.record(p);
      b.Init(p);
      StepUntil([&] { return r.Count("end") > 0; }, 200);
      EXPECT_EQ(r.UntilEnd(), row.lines);
      ExpectNear(b.GetTransform().Position(), row.endsAt, 1e-3f);
    }
  }
};

TEST_F(LineFlights, StraightKindRows) {
  RunRows(1, {
      {"straight at Speed, ending beyond MaxDistance", nullptr, nullptr, {"end"}, {16, 0.5f, 0}},
      {"a unit ends the flight at its surface", [] { Monster({10, 0, 0}, 7); }, nullptr, {"hit 7 p0 b0", "end"},
       {9.5f, 0.5f, 0}},
      {"Pierce: each unit once, the next with pierce count 1, the range still ends it",
       [] { Monster({5, 0, 0}, 7), Monster({10, 0, 0}, 8); }, [](BulletScriptParam& p) { p.Pierce = true; },
       {"hit 7 p0 b0", "hit 8 p1 b0", "end"}, {15.5f, 0.5f, 0}},
      {"a wall without bounces left ends it", [] { Wall({10, 1, 0}, {1, 2, 4}); }, nullptr, {"hit 0 p0 b0", "end"},
       {9.5f, 0.5f, 0}},
      {"BounceCount 2: bounce counts 1 and 2, then the third wall ends it",
       [] { Wall({5, 1, 0}, {1, 2, 4}), Wall({-5, 1, 0}, {1, 2, 4}); }, [](BulletScriptParam& p) { p.BounceCount = 2; },
       {"hit 0 p0 b1", "hit 0 p0 b2", "hit 0 p0 b2", "end"}, {4.5f, 0.5f, 0}},
      {"CurBounceCount counts as bounces made", [] { Wall({5, 1, 0}, {1, 2, 4}); },
       [](BulletScriptParam& p) { p.BounceCount = 2, p.CurBounceCount = 2; }, {"hit 0 p0 b2", "end"}, {4.5f, 0.5f, 0}},
      {"a scene pawn is an obstacle", [] { ScenePawn({10, 1, 0}, {1, 2, 4}, 9); }, nullptr, {"hit 9 p0 b0", "end"},
       {9.5f, 0.5f, 0}},
      {"a scene pawn bounces the bullet like a wall", [] { ScenePawn({10, 1, 0}, {1, 2, 4}, 9); },
       [](BulletScriptParam& p) { p.BounceCount = 1; }, {"hit 9 p0 b1", "end"}, {-15.5f, 0.5f, 0}},
      {"a blocker on the mask is an obstacle", [] { Blocker({10, 1, 0}, {1, 2, 4}); },
       [](BulletScriptParam& p) { p.TargetLayerMask = Mask({Layer::MonsterBulletBlock}); }, {"hit 0 p0 b0", "end"},
       {9.5f, 0.5f, 0}},
      {"walls only where the centre line meets them: one the sphere grazes is passed",
       [] { Wall({8, 1, 0.75f}, {4, 2, 0.8f}); }, nullptr, {"end"}, {16, 0.5f, 0}},
      {"nothing off the mask", [] { Monster({10, 0, 0}, 7); },
       [](BulletScriptParam& p) { p.TargetLayerMask = Mask({Layer::TileWall}); }, {"end"}, {16, 0.5f, 0}},
  });
}

TEST_F(LineFlights, TrackingKindRows) {
  RunRows(8, {
      {"straight at Speed without a target, ending beyond MaxDistance", nullptr, nullptr, {"end"}, {16, 0.5f, 0}},
      {"a unit ends the flight", [] { Monster({10, 0, 0}, 7); }, nullptr, {"hit 7 p0 b0", "end"}, {9.5f, 0.5f, 0}},
      {"Pierce: each unit once", [] { Monster({5, 0, 0}, 7), Monster({10, 0, 0}, 8); },
       [](BulletScriptParam& p) { p.Pierce = true; }, {"hit 7 p0 b0", "hit 8 p1 b0", "end"}, {15.5f, 0.5f, 0}},
      {"BounceCount 1: one bounce, then the end", [] { Wall({5, 1, 0}, {1, 2, 4}), Wall({-5, 1, 0}, {1, 2, 4}); },
       [](BulletScriptParam& p) { p.BounceCount = 1; }, {"hit 0 p0 b1", "hit 0 p0 b1", "end"}, {-4.5f, 0.5f, 0}},
      {"walls are found by the sphere: one it grazes stops it", [] { Wall({8, 1, 0.75f}, {4, 2, 0.8f}); }, nullptr,
       {"hit 0 p0 b0", "end"}, {6, 0.5f, 0.35f}},
  });
}

TEST_F(LineFlights, StraightSpeedHoldsThenChangesPerSecondDownToTheFloor) {
  BulletScript& b = Bullet({0, 0.5f, 0});
  BulletScriptParam p = Straight({1, 0, 0}, 20, 1000, 0);
  p.FlyParam1 = 10;  // 10 units at 20: half a second
  p.FlyParam2 = -50;
  b.Init(p);
  auto& fly = dynamic_cast<battle::BulletFlyStraight&>(*b.Fly());
  Step(32);
  EXPECT_FLOAT_EQ(fly.Speed(), 20) << "still 20 at exactly half a second";
  Step(1);
  EXPECT_FLOAT_EQ(fly.Speed(), 20 - 50.0f / 64);
  Step(24);
  EXPECT_FLOAT_EQ(fly.Speed(), 1) << "never below BulletMinSpeed";
  const float x = b.GetTransform().Position().x;
  Step(64);
  EXPECT_FLOAT_EQ(fly.Speed(), 1);
  EXPECT_NEAR(b.GetTransform().Position().x - x, 1, 1e-4f) << "one unit in a second at the floor";

  BulletScript& never = Bullet({0, 0.5f, 5});
  p.FlyParam1 = 0;  // no distance: the speed never changes
  never.Init(p);
  Step(100);
  EXPECT_FLOAT_EQ(dynamic_cast<battle::BulletFlyStraight&>(*never.Fly()).Speed(), 20);
}

TEST_F(LineFlights, TheWallWinsOnlyWhenStrictlyNearerThanTheUnit) {
  // Faces across the centre line, both met by one frame's test: the second frame of a
  // bullet of radius 0.5 at 640 a second, whose test then starts at x = 9 exactly.
  // Columns: the wall's face, the unit's face, the pawn reported (0: the wall).
  struct Case {
    float wallFace, unitFace;
    int reported;
  } cases[] = {{16, 18, 0}, {18, 16, 7}, {16, 16, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("wall {} unit {}", c.wallFace, c.unitFace));
    Restart();
    E().SetFrameTime(kFrame);
    BulletScript& b = Bullet({0, 0.5f, 0});
    Recorder r;
    r.Watch(b);
    BulletScriptParam p = Straight({1, 0, 0}, 640, 100, WallsAndUnits());
    p.Radius = 0.5f;
    b.Init(p);
    Step(1);
    ASSERT_EQ(r.lines, std::vector<std::string>{});
    Wall({c.wallFace + 0.5f, 1, 0}, {1, 2, 4});
    BoxUnit({c.unitFace + 0.5f, 1, 0}, {1, 2, 4}, 7);
    Step(1);
    EXPECT_EQ(r.UntilEnd(), (std::vector<std::string>{fmt::format("hit {} p0 b0", c.reported), "end"}));
  }
}

TEST_F(LineFlights, ABounceStaysOnTheGroundPlane) {
  Wall({5, 1, 0}, {1, 2, 40});
  BulletScript& b = Bullet({0, 0.5f, 0});
  BulletScriptParam p = Straight({1, -0.05f, 1}, 64, 100, WallsAndUnits());
  p.BounceCount = 1;
  b.Init(p);
  Recorder r;
  r.Watch(b);
  StepUntil([&] { return !r.lines.empty(); }, 20);
  ASSERT_EQ(r.lines, std::vector<std::string>{"hit 0 p0 b1"});
  const Vector3 dir = dynamic_cast<battle::BulletFly&>(*b.Fly()).Param().Direction;
  EXPECT_FLOAT_EQ(dir.y, 0);
  ExpectNear(dir, engine::math::Normalized({-1, 0, 1}));
  const float y = b.GetTransform().Position().y;
  Step(5);
  EXPECT_FLOAT_EQ(b.GetTransform().Position().y, y) << "flat from the bounce on";
}

TEST_F(LineFlights, PassesAreOfferedOnPawnsAndSetPassLetsTheBulletThrough) {
  // Monsters 7, 8, 9 in a row, a scene pawn 5 behind them. Columns: the record's Pass,
  // whether the listener calls SetPass, bonus passes; the lines until the end.
  struct Case {
    const char* what;
    bool pass, setPass;
    int bonus;
    std::vector<std::string> lines;
  } cases[] = {
      {"no Pass: no offer", false, true, 0, {"hit 7 p0 b0", "end"}},
      {"Pass without SetPass: the unit ends the flight as usual", true, false, 0, {"hit 7 p0 b0", "pass 7", "end"}},
      {"Pass with SetPass: two passes, then the third unit ends it", true, true, 0,
       {"hit 7 p0 b0", "pass 7", "hit 8 p0 b0", "pass 8", "hit 9 p0 b0", "end"}},
      {"a bonus pass offers one more", true, true, 1,
       {"hit 7 p0 b0", "pass 7", "hit 8 p0 b0", "pass 8", "hit 9 p0 b0", "pass 9", "hit 4 p0 b0", "end"}},
      {"bonus passes alone, and one on a scene pawn counts too", false, true, 4,
       {"hit 7 p0 b0", "pass 7", "hit 8 p0 b0", "pass 8", "hit 9 p0 b0", "pass 9", "hit 4 p0 b0", "pass 4", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    E().SetFrameTime(kFrame);
    Monster({5, 0, 0}, 7);
    Monster({10, 0, 0}, 8);
    Monster({15, 0, 0}, 9);
    ScenePawn({20, 1, 0}, {1, 2, 4}, 4);
    BulletScript& b = Bullet({0, 0.5f, 0});
    Recorder r;
    r.Watch(b);
    b.onPass.Add([&](Vector3, int) {
      if (c.setPass) b.SetPass();
    });
    BulletScriptParam p = Straight({1, 0, 0}, 64, 30, WallsAndUnits());
    p.Pass = c.pass;
    b.Init(p);
    for (int i = 0; i < c.bonus; ++i) b.BonusPass();
    StepUntil([&] { return r.Count("end") > 0; }, 100);
    EXPECT_EQ(r.UntilEnd(), c.lines);
  }
}

TEST_F(LineFlights, APassRedirectsTheFlightAndRestartsItsRange) {
  Monster({5, 0, 0}, 7);
  BulletScript& b = Bullet({0, 0.5f, 0});
  Recorder r;
  r.Watch(b);
  b.onPass.Add([&](Vector3, int) {
    b.SetPass();
    b.Pass({0, 0, 2});  // normalised by the bullet
  });
  BulletScriptParam p = Straight({1, 0, 0}, 64, 6, WallsAndUnits());
  p.Pass = true;
  b.Init(p);
  StepUntil([&] { return r.Count("end") > 0; }, 100);
  EXPECT_EQ(r.UntilEnd(), (std::vector<std::string>{"hit 7 p0 b0", "pass 7", "end"}));
  // From the monster's surface (4.5) it flew +z, ending 7 units on: past 6 from there.
  ExpectNear(b.GetTransform().Position(), {4.5f, 0.5f, 7}, 1e-3f);
}

TEST_F(LineFlights, TheTrackingKindTurnsAtMostItsAngleSpeedOncePastItsStartDistance) {
  GameObject& target = Place("Target", {0, 0.5f, 1000}, 0);  // 90 degrees to the left
  BulletScript& b = Bullet({0, 0.5f, 0});
  BulletScriptParam p = Straight({1, 0, 0}, 64, 1000, 0);
  p.FlyType = 8;
  p.FlyParam1 = 64;  // one degree a frame
  p.FlyParam2 = 3;   // homing once farther than 3 from the start
  b.Init(p);
  b.SetTrackTarget(&target);
  auto& fly = dynamic_cast<battle::BulletFlyTrack&>(*b.Fly());
  Step(4);
  ExpectNear(fly.Direction(), {1, 0, 0}, 1e-6f);
  Step(6);  // frames 5 to 10 start farther than 3 away: six degrees towards +z
  const float a = 6 * engine::math::kDeg2Rad;
  ExpectNear(fly.Direction(), {std::cos(a), 0, std::sin(a)}, 1e-4f);

  // A turn smaller than a frame's most lands exactly on the target's bearing.
  BulletScript& quick = Bullet({0, 0.5f, 50});
  p.FlyParam2 = 0;
  p.FlyParam1 = 6400;
  quick.Init(p);
  quick.SetTrackTarget(&target);
  Step(1);  // still at the start: not farther than 0 from it
  const Vector3 bearing = engine::math::Normalized(target.GetTransform().Position() - quick.GetTransform().Position());
  Step(1);
  ExpectNear(dynamic_cast<battle::BulletFlyTrack&>(*quick.Fly()).Direction(), bearing, 1e-5f);
}

TEST_F(LineFlights, TheFirstHitEndsHomingAndAPassTurnsItOnAgain) {
  Monster({5, 0, 0}, 7);
  GameObject& target = Place("Target", {0, 0.5f, 1000}, 0);
  BulletScript& b = Bullet({0, 0.5f, 0});
  BulletScriptParam p = Straight({1, 0, 0}, 64, 1000, Mask({Layer::Monster}));
  p.FlyType = 8;
  p.FlyParam1 = 0;  // no turn, so that it meets the monster
  p.Pierce = true;
  b.Init(p);
  b.SetTrackTarget(&target);
  auto& fly = dynamic_cast<battle::BulletFlyTrack&>(*b.Fly());
  Recorder r;
  r.Watch(b);
  StepUntil([&] { return !r.lines.empty(); }, 20);
  EXPECT_EQ(r.lines, std::vector<std::string>{"hit 7 p0 b0"});
  EXPECT_FALSE(fly.Tracking());
  b.Pass({0, 0, -1});
  EXPECT_TRUE(fly.Tracking());
  ExpectNear(fly.Direction(), {0, 0, -1});
}

}  // namespace
}  // namespace battletest
