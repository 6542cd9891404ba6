// The kinds that bend: the crook (7) and the sine wave (9), each as a table of its rows,
// then the crook's random bend speed and its ±90° stop, and the sine wave's path.

#include <gtest/gtest.h>

#include <cmath>

#include "FlightRows.h"
#include "battle/framework/BattleRandom.h"
#include "battle/weapons/BulletFlyCrook.h"
#include "battle/weapons/BulletFlySine.h"

namespace battletest {
namespace {

using testsupport::ExpectNear;

// Checks two kinds of bullet that leave the straight line, first by rows of expected reports and
// end positions, then by reading the flight object after a known number of frames. The shared
// record moves at 64 a second, one unit per frame of 1/64 s, so positions and angles can be worked
// out by counting frames. Tests of random bends seed the battle's generator before Init and again
// before repeating the draw.
class CurveFlights : public FlightTest {
 protected:
  static BulletScriptParam Kind(int flyType) {
    BulletScriptParam p = Straight({1, 0, 0}, 64, 15, Mask({Layer::Monster, Layer::Scene, Layer::TileWall}));
    p.FlyType = flyType;
    return p;
  }
};

// The straight row ends at x = 16 because 15 is only equal to MaxDistance, and the flight ends
// beyond it. In the bend row a positive bend speed turns +x towards -z; a quarter turn at 64 a
// second takes one second.
TEST_F(CurveFlights, CrookKindRows) {
  RunRows(Kind(7), {0, 0.5f, 0}, {
      {"both bend speeds 0: straight, ending beyond MaxDistance", nullptr, nullptr, {"end"}, Vector3{16, 0.5f, 0}},
      {"any hit ends it, at the hit point", [] { Monster({10, 0, 0}, 7); }, nullptr, {"hit 7 p0 b0", "end"},
       Vector3{9.5f, 0.5f, 0}},
      {"a wall is hit by the sphere like any obstacle", [] { Wall({10, 1, 0}, {1, 2, 4}); }, nullptr,
       {"hit 0 p0 b0", "end"}, Vector3{9.5f, 0.5f, 0}},
      {"a bend of 90 degrees a second, stopping past 90", nullptr,
       [](BulletScriptParam& p) { p.FlyParam1 = p.FlyParam2 = 90, p.MaxDistance = 50; }, {"end"}, std::nullopt, 0,
       std::nullopt, [](Vector3 end, int) { EXPECT_LT(end.z, -20) << "turned from +x towards -z"; }},
  });
}

TEST_F(CurveFlights, TheBendSpeedIsDrawnFromTheBattlesGeneratorWithinItsBounds) {
  std::vector<float> drawn;
  for (int seed = 1; seed <= 20; ++seed) {
    battle::BattleRandom::SetSeed(seed);
    BulletScript& b = Bullet({0, 0.5f, 0});
    BulletScriptParam p = Kind(7);
    p.FlyParam1 = 10;
    p.FlyParam2 = 20;
    b.Init(p);
    const float speed = dynamic_cast<battle::BulletFlyCrook&>(*b.Fly()).AngleSpeed();
    EXPECT_GE(speed, 10);
    EXPECT_LE(speed, 20);
    battle::BattleRandom::SetSeed(seed);
    // Exact equality is meant: the same seed and bounds must give the same float, and an extra
    // draw before it in Init would break this.
    EXPECT_EQ(speed, battle::BattleRandom::Range(10, 20)) << "one draw, in the range";
    drawn.push_back(speed);
  }
  // Sorting puts the smallest and largest bend at the ends, so their difference is the spread over
  // 20 seeds.
  std::sort(drawn.begin(), drawn.end());
  EXPECT_GT(drawn.back() - drawn.front(), 5) << "seeds give different bends";
}

TEST_F(CurveFlights, TheBendGrowsByFrameTimeTimesItsSpeedAndStopsOnceItHasLeftNinetyDegrees) {
  // Columns: bend speed (degrees a second; 1/64 s frames), frames, the bend then.
  struct Case {
    float speed;
    int frames;
    float bend;
  } cases[] = {{64, 10, 10}, {-64, 10, -10}, {64 * 30, 5, 90}, {64 * 35, 5, 105}, {-64 * 35, 5, -105}};
  // The bend is tested before it grows and is not clamped. At 30 degrees a frame it goes 30, 60,
  // 90 and stops; at 35 it goes 35, 70, 105 and keeps the overshoot.
  for (const Case& c : cases) {
    BulletScript& b = Bullet({0, 0.5f, 0});
    BulletScriptParam p = Kind(7);
    p.FlyParam1 = p.FlyParam2 = c.speed;
    p.MaxDistance = 1000;
    b.Init(p);
    Step(c.frames);
    EXPECT_NEAR(dynamic_cast<battle::BulletFlyCrook&>(*b.Fly()).CurAngle(), c.bend, 1e-3f) << c.speed;
  }
  // One degree a frame: the bullet moves along its bent direction.
  BulletScript& b = Bullet({0, 0.5f, 0});
  BulletScriptParam p = Kind(7);
  p.FlyParam1 = p.FlyParam2 = 64;
  p.MaxDistance = 1000;
  b.Init(p);
  Step(1);
  const float a = engine::math::kDeg2Rad;
  // The bend is applied before the move, so even the first frame already flies at one degree.
  ExpectNear(b.GetTransform().Position(), {std::cos(a), 0.5f, -std::sin(a)}, 1e-4f);
  b.Pass({0, 0, 1});
  Step(1);
  ExpectNear(b.GetTransform().Position(), Vector3(std::cos(a) + std::cos(2 * a), 0.5f, -std::sin(a) - std::sin(2 * a)),
             1e-4f);  // Pass is ignored
}

// The wave row ends one frame earlier than a straight flight would. At frame 15 the sideways
// offset is 2 sin(7.5π) = -2, so the distance from the start is √(225 + 4), about 15.13 and beyond
// 15; at frame 14 the offset is 0 and the distance 14.
TEST_F(CurveFlights, SineKindRows) {
  RunRows(Kind(9), {0, 0.5f, 0}, {
      {"a wave about +x, ending beyond MaxDistance from its start", nullptr,
       [](BulletScriptParam& p) { p.FlyParam1 = 4, p.FlyParam2 = 2; }, {"end"}, Vector3{15, 0.5f, 2 * std::sin(7.5f * 3.1415927f)},
       1e-3f, 15},
      {"any hit ends it, at the hit point", [] { Monster({10, 0, 0}, 7); }, nullptr, {"hit 7 p0 b0", "end"},
       std::nullopt, 0, std::nullopt, [](Vector3 end, int) { EXPECT_NEAR(end.x, 9.5f, 0.6f); }},
  });
}

// Turning +x onto the direction carries +z along, and the wave swings that way: towards +z for a
// flight along +x, towards -x for one along +z. One unit at wavelength 4 is a quarter wave, so the
// offset is the full amplitude 2.
TEST_F(CurveFlights, TheWaveLiesInThePlaneThatTurnsWorldRightOntoTheDirection) {
  // Columns: direction, wavelength and amplitude in the record; those in effect; the
  // position after one frame (one unit along the direction, a quarter wave at 4).
  struct Case {
    Vector3 dir;
    float p1, p2, a, b;
    Vector3 after;
  } cases[] = {
      {{1, 0, 0}, 4, 2, 4, 2, {1, 0.5f, 2}},
      {{0, 0, 1}, 4, 2, 4, 2, {-2, 0.5f, 1}},
      {{1, 0, 0}, 0, -1, 1, 1, {1, 0.5f, std::sin(6.2831855f)}},
  };
  // The last case shows the fallback: a wavelength of 0 and an amplitude of -1 both become 1, and
  // one frame is then a whole wave with an offset near 0.
  for (const Case& c : cases) {
    BulletScript& b = Bullet({0, 0.5f, 0});
    BulletScriptParam p = Kind(9);
    p.Direction = c.dir;
    p.FlyParam1 = c.p1;
    p.FlyParam2 = c.p2;
    p.MaxDistance = 1000;
    b.Init(p);
    auto& fly = dynamic_cast<battle::BulletFlySine&>(*b.Fly());
    EXPECT_FLOAT_EQ(fly.Wavelength(), c.a);
    EXPECT_FLOAT_EQ(fly.Amplitude(), c.b);
    Step(1);
    ExpectNear(b.GetTransform().Position(), c.after, 1e-4f);
  }
}

}  // namespace
}  // namespace battletest
