// The kinds that fly to a point: the parabolic shell (2), the drop (3) and the Bezier
// curve (10), each as a table of its rows, then the flight time, the gravity, the drop's
// delay and the Bezier curve's shape.

#include <gtest/gtest.h>

#include "FlightRows.h"
#include "battle/framework/BattleRandom.h"
#include "battle/weapons/BulletFlyBezier.h"
#include "battle/weapons/BulletFlyDrop.h"
#include "battle/weapons/BulletFlyParabolic.h"

namespace battletest {
namespace {

using testsupport::ExpectNear;

// Runs three kinds of point-seeking bullet through tables of rows, then singly to read values a
// row cannot show. A table starts from one record that a row's lambda may change, and gives the
// expected report lines, end position, tolerance and frame. The single tests place a bullet, call
// Init with the record, step frames of 1/64 s, and cast the bullet's Fly() to its kind to read
// times, speeds and curve points. Reports are gathered by a Recorder, which has to watch the
// bullet before the steps that produce them.
class ArcFlights : public FlightTest {
 protected:
  // From (0, 0.5, 0) to (20, 0, 0) at 10 a second: two seconds, 128 frames.
  static BulletScriptParam Shell() {
    // Returned by value, so a test can change its own copy without touching the next one.
    BulletScriptParam p;
    p.ID = 1;
    p.FlyType = 2;
    p.TargetPosition = {20, 0, 0};
    p.Speed = 10;
    p.MaxDistance = 100;
    p.TargetLayerMask = Mask({Layer::Monster, Layer::Scene, Layer::TileWall});
    return p;
  }
};

// The shell's height over the ground point x of its arc (from (0, 0.5, 0) at 10 a second,
// y speed 9.55).
float ArcHeight(float x) {
  // Sideways speed is constant, so x / 10 is the time. At x = 20, t = 2 and the height is 0.5 +
  // 19.1 - 19.6 = 0. The formula fits only the unchanged Shell() record; another target height or
  // gravity gives another start speed.
  const float t = x / 10;
  return 0.5f + 9.55f * t - 4.9f * t * t;
}

// Ends on the arc with x in [lo, hi].
std::function<void(Vector3, int)> OnTheArc(float lo, float hi) {
  // The bounds are captured by value because the check runs after this function has returned.
  return [lo, hi](Vector3 end, int) {
    EXPECT_GE(end.x, lo);
    EXPECT_LE(end.x, hi);
    EXPECT_NEAR(end.y, ArcHeight(end.x), 1e-3f) << "the shell moves to its arc point, not to the hit point";
  };
}

// The rising-wall row does not test flying over: the wall fills x 2.5 to 3.5 up to height 3, and
// the arc enters it at about 2.58, so a shell on its way up has to ignore it. The range row ends
// at frame 65 because frame 64 is exactly 10 along the ground, which is not yet beyond
// MaxDistance; one more frame gives 10.15625.
TEST_F(ArcFlights, ParabolicKindRows) {
  RunRows(Shell(), {0, 0.5f, 0}, {
      {"an arc through the target, landing on the ground there", nullptr, nullptr, {"hit 0 p0 b0", "end"},
       Vector3{20, 0, 0}, 0.2f},
      {"walls are cleared on the way up", [] { Wall({3, 1.5f, 0}, {1, 3, 4}); }, nullptr, {"hit 0 p0 b0", "end"},
       Vector3{20, 0, 0}, 0.2f},
      {"a wall on the way down ends it before the wall", [] { Wall({17.5f, 2, 0}, {1, 4, 4}); }, nullptr,
       {"hit 0 p0 b0", "end"}, std::nullopt, 0, std::nullopt, OnTheArc(16.0f, 16.6f)},
      {"a unit on the way ends it", [] { Monster({14, 0, 0}, 7, 0.5f, 6); }, nullptr, {"hit 7 p0 b0", "end"},
       std::nullopt, 0, std::nullopt, OnTheArc(12.6f, 13.1f)},
      {"an arc that dips to the ground before a sunken target lands there", nullptr,
       [](BulletScriptParam& p) { p.TargetPosition = {20, -6, 0}; }, {"hit 0 p0 b0", "end"}, std::nullopt, 0,
       std::nullopt,
       [](Vector3 end, int) {
         // 0.5 + 6.55 t - 4.9 t² reaches 0 at t = 1.409: x = 14.09, the first frame past it.
         EXPECT_EQ(end.y, 0);
         // One frame covers 10 / 64 = 0.15625 along x, so the first frame past the crossing, frame
         // 91 at x = 14.22, is still within the tolerance.
         EXPECT_NEAR(end.x, 14.09f, 0.16f);
       }},
      {"beyond MaxDistance, measured along the ground", nullptr, [](BulletScriptParam& p) { p.MaxDistance = 10; },
       {"end"}, Vector3{10.15625f, ArcHeight(10.15625f), 0}, 1e-3f, 65},
  });
}

TEST_F(ArcFlights, AShellAimedTwentyAwayAtTenASecondFliesTwoSeconds) {
  BulletScript& b = Bullet({0, 0.5f, 0});
  Recorder r;
  r.Watch(b);
  b.Init(Shell());
  const int frame = StepUntil([&] { return !r.lines.empty(); }, 200);
  // Two seconds are 128 frames; a rounding at the very ground may take one more.
  EXPECT_GE(frame, 128);
  EXPECT_LE(frame, 129);
  EXPECT_NEAR(b.GetTransform().Position().x, 20, 0.16f);
}

// The start speed solves 0 = 0.5 + 2v - 2g for the two-second flight: g = 9.8 gives 9.55, g = 20
// gives 19.75. A gravity of zero or less in the record falls back to 9.8, and stronger gravity
// changes the launch speed, not the flight time.
TEST_F(ArcFlights, TheShellFliesTheHorizontalDistanceOverSpeedUnderItsGravity) {
  // Columns: the record's gravity; the gravity in effect and the start vertical speed.
  struct Case {
    float gravity, inEffect, ySpeed;
  } cases[] = {{0, 9.8f, (-0.5f + 0.5f * 9.8f * 4) / 2}, {-3, 9.8f, (-0.5f + 0.5f * 9.8f * 4) / 2},
               {20, 20, (-0.5f + 0.5f * 20 * 4) / 2}};
  for (const Case& c : cases) {
    BulletScript& b = Bullet({0, 0.5f, 0});
    BulletScriptParam p = Shell();
    p.Gravity = c.gravity;
    b.Init(p);
    // The cast is to a reference, so a record that made another kind of flight throws here instead
    // of yielding a null pointer.
    auto& fly = dynamic_cast<battle::BulletFlyParabolic&>(*b.Fly());
    EXPECT_FLOAT_EQ(fly.TotalTime(), 2);
    EXPECT_FLOAT_EQ(fly.GravityInEffect(), c.inEffect);
    EXPECT_FLOAT_EQ(fly.YSpeed(), c.ySpeed);
  }
  // No speed: no finite flight time; the shell falls where it is.
  BulletScript& still = Bullet({0, 3, 0});
  BulletScriptParam p = Shell();
  // Distance over speed would divide 20 by zero here. The end position checked below has x = 0, so
  // the shell must not drift towards its target.
  p.Speed = 0;
  still.Init(p);
  Recorder r;
  r.Watch(still);
  StepUntil([&] { return r.Count("end") > 0; }, 100);
  EXPECT_EQ(r.UntilEnd(), (std::vector<std::string>{"hit 0 p0 b0", "end"}));
  ExpectNear(still.GetTransform().Position(), {0, 0, 0});
}

TEST_F(ArcFlights, ALandingReportsTheWorldForwardAsItsNormal) {
  BulletScript& b = Bullet({0, 0.5f, 0});
  Recorder r;
  r.Watch(b);
  b.Init(Shell());
  StepUntil([&] { return !r.hits.empty(); }, 200);
  // An ASSERT, since reading hits[0] from an empty list would be undefined.
  ASSERT_EQ(r.hits.size(), 1u);
  ExpectNear(r.hits[0].Normal, {0, 0, 1});
  b.Pass({1, 0, 0});
  EXPECT_EQ(r.lines.back(), "end") << "Pass ends the flight";
}

// At speed 64 the drop falls one unit a frame. From 33 it is level with the target at frame 33 and
// lands at frame 34, once it is below. The raised target shows the same rule: after 34 frames the
// drop is below 3.5, and is then put at height 0. With the delay, frame 32 is already the first
// falling frame, so landing comes at 31 + 34 = 65.
TEST_F(ArcFlights, DropKindRows) {
  BulletScriptParam drop;
  drop.ID = 1;
  drop.FlyType = 3;
  drop.TargetPosition = {5, 0, 5};
  drop.Speed = 64;
  drop.MaxDistance = 100;
  // All layer bits are set, so the monster row proves that no hit test is made, not that the mask
  // left the monster out.
  drop.TargetLayerMask = -1;
  RunRows(drop, {0, 0.5f, 0}, {
      {"from 33 above the target straight down; the landing is its only hit", nullptr, nullptr,
       {"hit 0 p0 b0", "end"}, Vector3{5, 0, 5}, 1e-4f, 34},
      {"no hit test: a monster under it is not reported", [] { Monster({5, 0, 5}, 7); }, nullptr,
       {"hit 0 p0 b0", "end"}, Vector3{5, 0, 5}, 1e-4f, 34},
      {"a raised target: it lands below the target's height, at ground level", nullptr,
       [](BulletScriptParam& p) { p.TargetPosition = {5, 3.5f, 5}; }, {"hit 0 p0 b0", "end"}, Vector3{5, 0, 5}, 1e-4f, 34},
      {"beyond MaxDistance from its start", nullptr, [](BulletScriptParam& p) { p.MaxDistance = 10; }, {"end"},
       Vector3{5, 22, 5}, 1e-4f, 11},
      {"FlyParam1 is a delay before the fall", nullptr, [](BulletScriptParam& p) { p.FlyParam1 = 0.5f; },
       {"hit 0 p0 b0", "end"}, Vector3{5, 0, 5}, 1e-4f, 32 + 33},
  });
}

TEST_F(ArcFlights, ADropHangsThirtyThreeAboveItsTargetForItsDelay) {
  BulletScript& b = Bullet({0, 0.5f, 0});
  BulletScriptParam p;
  p.FlyType = 3;
  p.TargetPosition = {5, 0, 5};
  p.Speed = 64;
  p.MaxDistance = 100;
  p.FlyParam1 = 0.5f;
  b.Init(p);
  ExpectNear(b.GetTransform().Position(), {5, 33, 5});
  ExpectNear(b.GetTransform().Forward(), {0, -1, 0});
  // 31 frames are just short of the half second, so the drop must not have moved yet.
  Step(31);
  ExpectNear(b.GetTransform().Position(), {5, 33, 5});
  Step(1);  // at exactly half a second it falls
  ExpectNear(b.GetTransform().Position(), {5, 32, 5});
  Step(2);
  ExpectNear(b.GetTransform().Position(), {5, 30, 5});
  // A pass redirects it and restarts its time and range.
  b.Pass({1, 0, 0});
  // Compared before the next step, because the clock moves on with each frame.
  EXPECT_FLOAT_EQ(dynamic_cast<battle::BulletFlyDrop&>(*b.Fly()).StartTime(), engine::Time::Now());
  // Two frames give two units along +x: the restarted time does not bring back the half-second
  // delay.
  Step(2);
  ExpectNear(b.GetTransform().Position(), {7, 30, 5});
}

// The bow differs with the random draw, but its control points stray at most 2 and 6 from the
// straight line, so a wall 30 high and 60 wide is met by any curve. The flight lasts 128 frames
// and the arrival is reported on the next one, hence 129.
TEST_F(ArcFlights, BezierKindRows) {
  BulletScriptParam curve;
  curve.ID = 1;
  curve.FlyType = 10;
  curve.TargetPosition = {20, 0.5f, 0};
  curve.Speed = 10;
  curve.TargetLayerMask = Mask({Layer::Monster});
  RunRows(curve, {0, 0.5f, 0}, {
      {"a mask of Monster only hits nothing on the way; the arrival is a hit without pawn, the frame after",
       [] { Monster({20, 0, 0}, 7), Monster({10, 0, 0}, 8); }, nullptr, {"hit 0 p0 b0", "end"}, Vector3{20, 0.5f, 0}, 1e-4f, 129},
      {"walls and up are hit on the way", [] { Wall({10.5f, 15, 0}, {1, 30, 60}); },
       [](BulletScriptParam& p) { p.TargetLayerMask = -1; }, {"hit 0 p0 b0", "end"}, std::nullopt, 0, std::nullopt,
       [](Vector3 end, int) { EXPECT_NEAR(end.x, 10, 1e-3f) << "at the wall's face"; }},
      {"no range limit", nullptr, [](BulletScriptParam& p) { p.MaxDistance = 1; }, {"hit 0 p0 b0", "end"},
       Vector3{20, 0.5f, 0}, 1e-4f, 129},
      {"a target where it stands: arrived at once", nullptr, [](BulletScriptParam& p) { p.TargetPosition = {0, 0.5f, 0}; },
       {"hit 0 p0 b0", "end"}, Vector3{0, 0.5f, 0}, 1e-4f, 1},
  });
}

TEST_F(ArcFlights, TheBezierCurveIsBowedByARandomDirectionOfTheUpperHalfSphere) {
  for (int seed : {1, 2, 3, 4, 5}) {
    // Seeded before Init, which makes the draw; the same seed below then repeats it.
    battle::BattleRandom::SetSeed(seed);
    BulletScript& b = Bullet({0, 0.5f, 0});
    BulletScriptParam p;
    p.FlyType = 10;
    p.TargetPosition = {20, 0.5f, 0};
    p.Speed = 10;
    p.TargetLayerMask = -1;
    b.Init(p);
    auto& fly = dynamic_cast<battle::BulletFlyBezier&>(*b.Fly());
    // The flight clears bits 0 to 10 of the mask, so layers below 11 are never hit on the way.
    EXPECT_EQ(fly.TargetLayerMask(), -1 & ~((1 << 11) - 1));
    // Time comes from the straight distance, 20 / 10, not from the longer bowed path.
    EXPECT_FLOAT_EQ(fly.TotalTime(), 2);
    ExpectNear(fly.PointAt(0), {0, 0.5f, 0});
    ExpectNear(fly.PointAt(1), {20, 0.5f, 0});
    // Parameters outside 0 to 1 are clamped to the ends of the curve.
    ExpectNear(fly.PointAt(-0.5f), {0, 0.5f, 0});
    ExpectNear(fly.PointAt(1.5f), {20, 0.5f, 0});
    // The same draw again gives the control points: P1 = mid + 0.1 o, P2 = T + 0.3 o.
    battle::BattleRandom::SetSeed(seed);
    const Vector3 v = battle::BattleRandom::OnUnitSphere();
    // Taking the absolute y folds the lower half sphere onto the upper; the factor 20 is the
    // distance from start to target, so the bow scales with it.
    const Vector3 o = 20.0f * Vector3(v.x, std::abs(v.y), v.z);
    const Vector3 p0{0, 0.5f, 0}, p3{20, 0.5f, 0}, p1 = p0 + 0.5f * (p3 - p0) + 0.1f * o, p2 = p3 + 0.3f * o;
    const float t = 0.25f, u = 1 - t;
    ExpectNear(fly.PointAt(t), u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3, 1e-4f);
    // Both inner control points have y of at least 0.5, and a Bezier point is a weighted mean of
    // its control points.
    EXPECT_GE(fly.PointAt(0.5f).y, 0.5f) << "never bowed downwards";
  }
}

}  // namespace
}  // namespace battletest
