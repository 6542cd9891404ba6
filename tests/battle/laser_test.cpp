// Lasers, drawn lines and the aim line: the beam sits on its muzzle, stops at walls and
// reports a touching pawn at most every LaserHitInterval; the drawn line's tip waits, then
// moves DrawDis in DrawTime, and reports at most every DrawLineHitInterval; the aim line
// runs in segments of AimLineLen that bounce off walls, at most AimLinePointCount of them.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BattleFixture.h"
#include "battle/framework/BattleConfig.h"
#include "battle/weapons/AimLineScript.h"
#include "battle/weapons/DrawLineScript.h"
#include "battle/weapons/LaserScript.h"
#include "battle/weapons/LineWeaponParams.h"
#include "engine/render/LineRenderer.h"

namespace battletest {
namespace {

using battle::AimLineScript;
using battle::BattleConfig;
using battle::DrawLineParam;
using battle::DrawLineScript;
using battle::LaserParam;
using battle::LaserScript;

// Sets up line weapons in a small scene, steps them in frames of 1/64 second and checks their
// geometry and the timing of their reports. A test places the muzzle, walls and pawns first, adds
// its listeners, calls Init and then steps, so that reports from the first frame on are caught.
// Laser wraps this for beams and records into a Beam. The drawn line tests build theirs by hand,
// and Aim adds a unit with a muzzle for the aim line.
class Lines : public BattleTest {
 protected:
  // A muzzle at `at`, facing +z.
  static GameObject& Muzzle(Vector3 at) { return Place("Muzzle", at, 0); }

  // The laser's listeners write into this through a raw pointer, so it must outlive each Step of
  // its laser. hitTimes and hitPawns grow together: the same index is the same hit.
  struct Beam {
    LaserScript* laser;
    GameObject* fx;
    std::shared_ptr<LaserParam> param;
    std::vector<float> hitTimes;
    std::vector<int> hitPawns;
    int ends = 0;
  };
  // A laser on `muzzle` lasting `time`, of `radius`, hitting `mask`.
  std::unique_ptr<Beam> Laser(GameObject& muzzle, float time, float radius, int mask) {
    // On the heap, so that the address the listeners capture stays valid when the pointer is
    // returned to the test.
    auto b = std::make_unique<Beam>();
    GameObject& go = Place("Laser", Vector3(0), 0);
    b->fx = &GameObject::Create("LaserFx");
    b->fx->GetTransform().SetParent(&go.GetTransform(), false);
    b->laser = &go.AddComponent<LaserScript>();
    b->param = std::make_shared<LaserParam>();
    b->param->Time = time;
    b->param->Radius = radius;
    b->param->TargetLayerMask = mask;
    Beam* raw = b.get();
    b->laser->onHit.Add([raw](int pawn, Vector3, Vector3) {
      raw->hitPawns.push_back(pawn);
      raw->hitTimes.push_back(engine::Time::Now());
    });
    b->laser->onMoveEnd.Add([raw] { ++raw->ends; });
    b->laser->Init(&muzzle, b->fx, b->param);
    return b;
  }
};

TEST_F(Lines, LaserEndsAfterItsTimeAndKeepsReportingTheEnd) {
  GameObject& muzzle = Muzzle({0, 1, 0});
  auto b = Laser(muzzle, 2.0f, 0, 0);
  EXPECT_FLOAT_EQ(b->param->Radius, BattleConfig::BulletRadius) << "0 is replaced in the record itself";
  // 128 frames are exactly 2 seconds, and the end needs more than Time to have passed, so it comes
  // with frame 129.
  Step(128);
  EXPECT_EQ(b->ends, 0) << "2 seconds in, the beam still shines";
  Step();
  EXPECT_EQ(b->ends, 1);
  Step(3);
  EXPECT_EQ(b->ends, 4) << "raised every frame until removed";
}

TEST_F(Lines, LaserFollowsTheMuzzleAndStopsAtTheFirstWall) {
  GameObject& muzzle = Muzzle({0, 1, 0});
  // Centred at 10.5 and 1 thick, so its near face is at z = 10, which is the length expected
  // below.
  Wall({0, 1, 10.5f}, {10, 2, 1});
  Blocker({0, 1, 4}, {10, 2, 1});  // not a beam stop
  auto b = Laser(muzzle, 10, 0.4f, 0);
  Step();
  EXPECT_NEAR(b->laser->Length(), 10.0f, 1e-4f);
  // Only z is stretched; the beam's effect keeps its width.
  EXPECT_VEC_NEAR(b->fx->GetTransform().LocalScale(), Vector3(1, 1, 10), 1e-4f);
  muzzle.GetTransform().SetPosition({20, 1, 0});
  // A yaw of 90 degrees turns +z to +x. From x = 20 the beam then leads away from the wall, which
  // ends at x = 5.
  muzzle.GetTransform().SetRotation(engine::math::Euler(0, 90, 0));
  Step();
  EXPECT_VEC_NEAR(b->laser->GetTransform().Position(), Vector3(20, 1, 0), 1e-5f);
  EXPECT_VEC_NEAR(b->laser->GetTransform().Forward(), Vector3(1, 0, 0), 1e-5f);
  EXPECT_NEAR(b->laser->Length(), LaserScript::kMaxLength, 1e-4f) << "nothing in the way: the longest beam";
}

TEST_F(Lines, LaserReportsATouchingPawnAtMostEveryInterval) {
  GameObject& muzzle = Muzzle({0, 1, 0});
  Monster({0, 0, 5}, 31);
  auto b = Laser(muzzle, 2.0f, 0.4f, Mask({Layer::Monster}));
  // The first hit comes in frame 1. A gap must exceed the half second, and 32 frames are exactly
  // that, so each gap is 33 frames: hits in frames 1, 34, 67 and 100, with the next only in 133.
  Step(128);
  ASSERT_EQ(b->hitPawns.size(), 4u) << "two a second, the first at once";
  for (size_t i = 1; i < b->hitTimes.size(); ++i) {
    const float gap = b->hitTimes[i] - b->hitTimes[i - 1];
    EXPECT_GT(gap, BattleConfig::LaserHitInterval);
    // The check runs once a frame, so a hit can be late by up to one frame; 1e-5 allows for
    // rounding in the float clock.
    EXPECT_LE(gap, BattleConfig::LaserHitInterval + kFrame + 1e-5);
  }
  EXPECT_EQ(b->hitPawns.front(), 31);
}

TEST_F(Lines, LaserRadiusDecidesWhatItGrazesAndAHitWithoutPawnPausesIt) {
  // Columns: beam radius, hit by a pawn whose side is 0.35 off the beam's axis.
  const std::pair<float, bool> rows[] = {{0.0f, true}, {0.4f, true}, {0.3f, false}};
  // The side is 0.35 off the axis, so 0.4 touches and 0.3 doesn't. Radius 0 hits because Init
  // replaces it with BulletRadius.
  for (auto [radius, hit] : rows) {
    GameObject& muzzle = Muzzle({0, 1, 0});
    PawnScript& pawn = Monster({0.85f, 0, 5}, 32);
    auto b = Laser(muzzle, 1, radius, Mask({Layer::Monster}));
    Step();
    EXPECT_EQ(!b->hitPawns.empty(), hit) << "radius " << radius;
    Object::DestroyImmediate(&pawn.GetGameObject());
    // The laser has to go before b leaves its scope, since its listeners point into b. The pawn
    // goes as well, so that the next row meets only its own.
    Object::DestroyImmediate(&b->laser->GetGameObject());
  }
  // Something without pawn in the sweep: nothing reported, and the pawn behind it waits.
  GameObject& muzzle = Muzzle({0, 1, 0});
  Monster({0, 0, 6}, 33);
  // Its near face is at z = 2.5, ahead of the pawn at 6, and its layer is in the mask below, so
  // the sweep meets the crate first.
  GameObject& crate = Blocker({0, 1, 3}, {2, 2, 1});
  auto b = Laser(muzzle, 5, 0.4f, Mask({Layer::Monster, Layer::MonsterBulletBlock}));
  Step();
  EXPECT_TRUE(b->hitPawns.empty());
  crate.SetActive(false);
  // The hit on the crate started the same interval as a hit on a pawn. Switching the crate off
  // doesn't shorten it, hence 33 frames again.
  const int frames = StepUntil([&] { return !b->hitPawns.empty(); }, 64);
  EXPECT_EQ(frames, 33) << "the pawn is reported only once the half second is over";
  // Dispose: the beam no longer hits, but still ends.
  b->laser->Dispose();
  const size_t hits = b->hitPawns.size();
  // 64 frames are twice the interval and the beam's 5 seconds are far from over, so without
  // Dispose the pawn would be reported again.
  Step(64);
  EXPECT_EQ(b->hitPawns.size(), hits);
}

// What a drawn line test holds on to. The listener captures it by reference, so it has to stay in
// place while the line is stepped.
struct Drawn {
  DrawLineScript* line;
  GameObject *lineFx, *pointFx, *tailFx;
  std::shared_ptr<DrawLineParam> param;
  std::vector<float> hitTimes;
  int ends = 0;
};

TEST_F(Lines, DrawnLineWaitsThenDrawsItsTipAtDrawDisOverDrawTime) {
  // The muzzle is 2 behind Origin. The tip starts at Origin but the line is drawn from the muzzle,
  // so its length is the tip's z plus 2.
  GameObject& muzzle = Muzzle({0, 1, -2});
  Drawn d;
  GameObject& go = Place("Line", Vector3(0), 0);
  d.lineFx = &GameObject::Create("LineFx");
  d.lineFx->GetTransform().SetParent(&go.GetTransform(), false);
  d.pointFx = &GameObject::Create("PointFx");
  d.tailFx = &GameObject::Create("TailFx");
  d.line = &go.AddComponent<DrawLineScript>();
  d.param = std::make_shared<DrawLineParam>();
  d.param->Origin = {0, 1, 0};
  d.param->Dir = {0, 0, 1};
  d.param->WaitTime = 1;
  d.param->DrawTime = 0.5f;
  d.param->DrawDis = 10;
  d.line->onMoveEnd.Add([&d] { ++d.ends; });
  d.line->Init(&muzzle, d.lineFx, d.pointFx, d.tailFx, d.param);
  EXPECT_FLOAT_EQ(d.line->DrawSpeed(), 20.0f);
  // Columns: frames stepped so far, tip z.
  const std::pair<int, float> rows[] = {{1, 0}, {32, 0}, {64, 0}, {72, 2.5f}, {80, 5}, {96, 10}};
  int stepped = 0;
  for (auto [frames, z] : rows) {
    // The rows count frames from the start, so only the difference to the last row is stepped.
    Step(frames - stepped);
    stepped = frames;
    EXPECT_VEC_NEAR(d.pointFx->GetTransform().Position(), Vector3(0, 1, z), 1e-4f) << "frame " << frames;
    EXPECT_VEC_NEAR(d.tailFx->GetTransform().Position(), Vector3(0, 1, z), 1e-4f);
    EXPECT_NEAR(d.lineFx->GetTransform().LocalScale().z, z + 2, 1e-4f) << "from the muzzle to the tip";
    EXPECT_VEC_NEAR(d.tailFx->GetTransform().Forward(), Vector3(0, 0, 1), 1e-5f);
    EXPECT_EQ(d.ends, 0);
  }
  // Frame 96 is exactly WaitTime plus DrawTime and still raises no end; the frame after it does.
  Step();
  EXPECT_EQ(d.ends, 1);
  Step();
  EXPECT_EQ(d.ends, 2);
}

TEST_F(Lines, DrawnLineReportsAtMostEveryIntervalAndADrawTimeOfZeroDrawsAtOnce) {
  GameObject& muzzle = Muzzle({0, 1, -2});
  Monster({0, 0, 2}, 41);
  GameObject& go = Place("Line", Vector3(0), 0);
  auto& line = go.AddComponent<DrawLineScript>();
  auto param = std::make_shared<DrawLineParam>();
  param->Origin = {0, 1, 0};
  param->Dir = {0, 0, 1};
  param->DrawTime = 2;
  param->DrawDis = 10;
  param->TargetLayerMask = Mask({Layer::Monster});
  std::vector<float> times;
  std::vector<int> pawns;
  line.onHit.Add([&](int pawn) {
    pawns.push_back(pawn);
    times.push_back(engine::Time::Now());
  });
  // The three effects may be null: the line still moves and reports hits.
  line.Init(&muzzle, nullptr, nullptr, nullptr, param);
  Step(128);
  // Three reports give at least two gaps to check below.
  ASSERT_GE(times.size(), 3u);
  EXPECT_EQ(pawns.front(), 41);
  for (size_t i = 1; i < times.size(); ++i) {
    EXPECT_GT(times[i] - times[i - 1], BattleConfig::DrawLineHitInterval);
    EXPECT_LE(times[i] - times[i - 1], BattleConfig::DrawLineHitInterval + kFrame + 1e-5);
  }
  EXPECT_TRUE(log_.Contains("DrawLine hit"));

  // Drawn in no time: the tip stands at its far end, nothing is infinite or NaN.
  param->DrawTime = 0;
  GameObject& tip = GameObject::Create("Tip");
  auto& instant = Place("Instant", Vector3(0), 0).AddComponent<DrawLineScript>();
  instant.Init(&muzzle, nullptr, &tip, nullptr, param);
  // Dividing 10 by a time of 0 would give infinity; the speed is 0 instead, and TipAt puts the tip
  // at the full 10 without using it.
  EXPECT_FLOAT_EQ(instant.DrawSpeed(), 0.0f);
  EXPECT_VEC_NEAR(instant.TipAt(0), Vector3(0, 1, 10), 1e-5f);
  int ends = 0;
  instant.onMoveEnd.Add([&] { ++ends; });
  Step();
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(std::isfinite(tip.GetTransform().Position().z));
}

// Adds an aiming unit to the scene helpers. Each call of Line makes a new unit, muzzle and aim
// line, and a test that wants several destroys the aim line before it asks for the next.
class Aim : public Lines {
 protected:
  // A unit at the origin facing +z with its muzzle 1 up, and an aim line on its own object.
  AimLineScript& Line(int bounce, int angle, float delay = 0) {
    PawnScript& pawn = GameObject::Create("Aimer").AddComponent<PawnScript>();
    GameObject& muzzle = GameObject::Create("AimMuzzle");
    muzzle.GetTransform().SetPosition({0, 1, 0});
    // Init gets only the pawn, so the line's start at (0, 1, 0) has to come from this muzzle.
    pawn.Muzzle = &muzzle;
    GameObject& go = GameObject::Create("AimLine");
    line_ = &go.AddComponent<engine::LineRenderer>();
    auto& aim = go.AddComponent<AimLineScript>();
    aim.Init(&pawn, 0, bounce, angle, delay);
    return aim;
  }
  // The renderer of the latest aim line. Once that object is destroyed, don't read it until Line
  // has set it again.
  engine::LineRenderer* line_ = nullptr;
};

TEST_F(Aim, SegmentsBounceOffWallsUpToTheirCountAndGoStraightAfterAMiss) {
  // A 20 × 20 room around the unit.
  Wall({0, 1, 10.5f}, {22, 2, 1});
  // Each wall is 1 thick and centred at 10.5, so the inner faces are at 10 on all four sides.
  Wall({0, 1, -10.5f}, {22, 2, 1});
  Wall({10.5f, 1, 0}, {1, 2, 22});
  Wall({-10.5f, 1, 0}, {1, 2, 22});
  // Columns: bounces, angle, point count.
  const std::pair<int, int> rows[] = {{0, 0}, {1, 30}, {2, 30}, {10, 30}};
  // A line has two points more than its bounces: 0 gives 2, 1 gives 3, 2 gives 4. Ten bounces
  // would give 12 but stop at 5, the cap on the count.
  const size_t counts[] = {2, 3, 4, 5};
  for (size_t k = 0; k < 4; ++k) {
    auto [bounce, angle] = rows[k];
    AimLineScript& aim = Line(bounce, angle);
    Step();
    const auto& pts = aim.Points();
    ASSERT_EQ(pts.size(), counts[k]) << "bounce " << bounce;
    EXPECT_EQ(line_->PositionCount(), int(counts[k]));
    EXPECT_VEC_NEAR(pts[0], Vector3(0, 1, 0), 1e-5f);
    for (size_t i = 1; i < pts.size(); ++i) {
      // In this square room a point lies on a wall when the larger of |x| and |z| is 10. At 30
      // degrees the fourth segment is about 23 long, so a shorter AimLineLen would fail here.
      EXPECT_NEAR(std::max(std::abs(pts[i].x), std::abs(pts[i].z)), 10.0f, 1e-3f) << "every end on a wall";
      EXPECT_NEAR(pts[i].y, 1.0f, 1e-5f);
    }
    Object::DestroyImmediate(&aim.GetGameObject());
  }
  AimLineScript& aim = Line(1, 30);
  Step();
  // The first segment reaches the face at z = 10 with x = 10 × tan 30°, about 5.77.
  const float s = std::tan(30 * engine::math::kDeg2Rad) * 10;
  EXPECT_VEC_NEAR(aim.Points()[1], Vector3(s, 1, 10), 1e-3f) << "turned 30° towards +x";
}

TEST_F(Aim, AMissGoesOnStraightAndTheLineShowsFromItsDelay) {
  AimLineScript& aim = Line(1, 0, 0.5f);
  // The delay of half a second is 32 frames: 31 are too few and 33 are enough.
  Step(31);
  EXPECT_TRUE(aim.Points().empty()) << "not before the delay";
  Step(2);
  // With no wall to meet, the one bounce allowed still adds a second segment, in the same
  // direction and of full length.
  ASSERT_EQ(aim.Points().size(), 3u);
  const float len = BattleConfig::AimLineLen;
  EXPECT_VEC_NEAR(aim.Points()[1], Vector3(0, 1, len), 1e-4f);
  EXPECT_VEC_NEAR(aim.Points()[2], Vector3(0, 1, 2 * len), 1e-4f);
  // Restart clears the points and the renderer at once, without a Step, and the new delay of 64
  // frames runs from here: nothing after 60, all three points after 68.
  aim.Restart(1.0f);
  EXPECT_TRUE(aim.Points().empty());
  EXPECT_EQ(line_->PositionCount(), 0);
  Step(60);
  EXPECT_TRUE(aim.Points().empty());
  Step(8);
  EXPECT_EQ(aim.Points().size(), 3u);
}

}  // namespace
}  // namespace battletest
