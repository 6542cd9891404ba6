// The kinds that do not move: the effect chain (4), the beam (5) and the flamer (6), each
// as a table of its rows, then the beam's length and bounce, its reports over frames and
// its twenty-hit limit, and the flamer's delay.

#include <gtest/gtest.h>

#include "FlightRows.h"
#include "battle/framework/RaycastHitPool.h"
#include "battle/weapons/BulletFlyFxChain.h"
#include "battle/weapons/BulletFlyLaser.h"

namespace battletest {
namespace {

using testsupport::ExpectNear;

// Starts a bullet of a kind that stays where it is, steps it through whole frames and compares
// what its listeners heard. Kind supplies the common record, RunRows takes the tables, and the
// longer tests do the same by hand with a Recorder that watches the bullet before Init. The
// reports matter as sequences: an end is raised again in each later frame, so these tests count
// lines and don't stop at the first end.
class FixedFlights : public FlightTest {
 protected:
  // The shared record aims along +x at a target 10 away, with a range of 30. With this mask a wall
  // on the chain's span goes unreported, yet the same mask still lets a wall cut the beam short.
  static BulletScriptParam Kind(int flyType) {
    BulletScriptParam p;
    p.ID = 1;
    p.FlyType = flyType;
    p.Direction = {1, 0, 0};
    p.TargetPosition = {10, 0, 0};
    p.MaxDistance = 30;
    p.TargetLayerMask = Mask({Layer::Monster, Layer::Scene});
    return p;
  }
};

TEST_F(FixedFlights, EffectChainKindRows) {
  RunRows(Kind(4), {0, 0.5f, 0}, {
      {"spans to one above the target and ends there every frame", nullptr, nullptr, {"end"}, Vector3{0, 0.5f, 0}},
      {"a unit on the span is reported", [] { Monster({5, 0, 0}, 7); }, nullptr, {"hit 7 p0 b0", "end"},
       Vector3{0, 0.5f, 0}},
      {"walls only when the mask holds them", [] { Wall({5, 1, 0}, {1, 2, 4}); }, nullptr, {"end"},
       Vector3{0, 0.5f, 0}},
  });
}

TEST_F(FixedFlights, TheChainSpansFromTheBulletToOneAboveItsTarget) {
  Monster({5, 0, 0}, 7);
  BulletScript& b = Bullet({0, 0.5f, 0});
  Recorder r;
  r.Watch(b);
  b.Init(Kind(4));
  const float span = glm::length(Vector3(10, 1, 0) - Vector3(0, 0.5f, 0));
  EXPECT_FLOAT_EQ(dynamic_cast<battle::BulletFlyFxChain&>(*b.Fly()).TotalDis(), span);
  EXPECT_FLOAT_EQ(b.GetTransform().LocalScale().z, span);
  ExpectNear(b.GetTransform().Forward(), engine::math::Normalized({10, 0.5f, 0}));
  Step(3);
  // The pawn stands in the span for all three frames but is reported in the first only, while the
  // end comes every frame. The beam differs: it reports its pawns again each frame.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"hit 7 p0 b0", "end", "end", "end"})) << "the same pawn once in a row";
  // Index 1 is the first end, after the hit at index 0. Its point is the far end of the chain, not
  // the bullet.
  ExpectNear(r.points[1], {10, 1, 0});
  // No Step follows: Pass itself has to raise the end. The last line was already an end, so it is
  // the point, now the bullet's own position, that tells the new end from the old ones.
  b.Pass({0, 0, 1});
  EXPECT_EQ(r.lines.back(), "end");
  ExpectNear(r.points.back(), {0, 0.5f, 0});  // Pass ends the flight where the bullet is
}

TEST_F(FixedFlights, BeamKindRows) {
  // The scenes with two pawns create the farther one first, so the order 7 then 8 has to come from
  // distance and not from creation.
  RunRows(Kind(5), {0, 0.5f, 0}, {
      {"nothing on the way: it ends every frame, where it is", nullptr, nullptr, {"end"}, Vector3{0, 0.5f, 0}},
      {"every hit along it, nearest first, with growing pierce counts",
       [] { Monster({6, 0, 0}, 8), Monster({3, 0, 0}, 7); }, nullptr, {"hit 7 p0 b0", "hit 8 p1 b0", "end"},
       Vector3{0, 0.5f, 0}},
      {"a wall cuts it short: what stands behind is not reached",
       [] { Monster({3, 0, 0}, 7), Wall({8.6f, 1, 0}, {1, 2, 4}), Monster({12, 0, 0}, 8); }, nullptr,
       {"hit 7 p0 b0", "end"}, Vector3{0, 0.5f, 0}},
      {"Pass offers a pass on the nearest pawn", [] { Monster({6, 0, 0}, 8), Monster({3, 0, 0}, 7); },
       [](BulletScriptParam& p) { p.Pass = true; }, {"hit 7 p0 b0", "hit 8 p1 b0", "pass 7", "end"},
       Vector3{0, 0.5f, 0}},
      {"a bounce at the wall while bounces are left", [] { Wall({8.6f, 1, 0}, {1, 2, 4}); },
       [](BulletScriptParam& p) { p.BounceCount = 1; }, {"bounce 1", "end"}, Vector3{0, 0.5f, 0}},
      {"CurBounceCount counts as bounces made", [] { Wall({8.6f, 1, 0}, {1, 2, 4}); },
       [](BulletScriptParam& p) { p.BounceCount = 1, p.CurBounceCount = 1; }, {"end"}, Vector3{0, 0.5f, 0}},
      {"other bullets through onHitBullet when the mask holds the Bullet layer",
       [] {
         // This bullet lies at x = 4, in front of the pawn at 8. The pawn is still reported with
         // pierce count 0, so meeting a bullet must not raise the count.
         BulletScript& other = Bullet({4, 0.5f, 0}, true);
         BulletScriptParam o;
         o.ID = 5;
         o.CanBeHit = true;
         other.Init(o);
         Monster({8, 0, 0}, 7);
       },
       [](BulletScriptParam& p) { p.TargetLayerMask |= Mask({Layer::Bullet}); }, {"bullet 5", "hit 7 p0 b0", "end"},
       Vector3{0, 0.5f, 0}},
  });
}

TEST_F(FixedFlights, ABeamWhoseFirstWallIsTenFromTheTestStartIsEightLong) {
  // The test starts 2 × 0.4 + 1.5 behind the bullet, at x = -2.3; a sphere of 0.4 meets
  // a face at 8.1 after 10.
  Wall({8.6f, 1, 0}, {1, 2, 40});
  BulletScript& b = Bullet({0, 0.5f, 0});
  Recorder r;
  r.Watch(b);
  BulletScriptParam p = Kind(5);
  // The slanted beam reaches the face at 8.1 with z near 4, which the 40 wide wall still covers.
  p.Direction = {1, 0, 0.5f};
  p.BounceCount = 1;
  b.Init(p);
  // Changed after b's Init: the bounce checked below must still come from the slanted direction.
  p.Direction = {1, 0, 0};
  BulletScript& straight = Bullet({0, 0.5f, 0});
  straight.Init(p);
  Step(1);
  // The length is neither the 8.1 to the face nor the 7.7 at which the sphere's centre stops.
  EXPECT_NEAR(straight.GetTransform().LocalScale().z, 8, 1e-4f);
  ExpectNear(straight.GetTransform().Forward(), {1, 0, 0});
  EXPECT_EQ(r.lines, (std::vector<std::string>{"bounce 1", "end"}));
  ASSERT_EQ(r.bounceDirs.size(), 1u);
  EXPECT_EQ(r.bounceDirs[0].y, 0);
  // The wall faces -x, so only x turns round: (1, 0, 0.5) becomes (-1, 0, 0.5), about (-0.89, 0,
  // 0.45) once normalised.
  ExpectNear(r.bounceDirs[0], engine::math::Normalized({-1, 0, 0.5f}));
  EXPECT_NEAR(r.points[0].x, 8.1f, 1e-4f) << "the bounce point is on the wall";
  Step(1);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"bounce 1", "end", "end"})) << "one bounce in all";
}

// The count lives as long as the flight, not the frame: two pawns over two frames get 0, 1, 2, 3
// and leave it at 4.
TEST_F(FixedFlights, TheBeamReportsAgainEachFrameAndItsPierceCountKeepsGrowing) {
  Monster({3, 0, 0}, 7);
  Monster({6, 0, 0}, 8);
  BulletScript& b = Bullet({0, 0.5f, 0});
  Recorder r;
  r.Watch(b);
  b.Init(Kind(5));
  Step(2);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"hit 7 p0 b0", "hit 8 p1 b0", "end", "hit 7 p2 b0", "hit 8 p3 b0", "end"}));
  EXPECT_EQ(dynamic_cast<battle::BulletFlyLaser&>(*b.Fly()).PierceCount(), 4);
  // Two frames gave two ends and the next gives the third. If Pass raised an end, as it does for
  // the chain, there would be four.
  b.Pass({0, 0, 1});
  Step(1);
  EXPECT_EQ(r.Count("end"), 3u) << "Pass is ignored";
  EXPECT_EQ(battle::RaycastHitPool::Count(), 1) << "its buffer went back each frame";
}

TEST_F(FixedFlights, ABeamReportsAtMostTwentyHits) {
  // The pawns stand at x = 1 to 25 with ids 100 to 124, all within the range of 30, so only the
  // limit of twenty can drop the last five.
  for (int i = 0; i < 25; ++i) Monster({1.0f + i, 0, 0}, 100 + i, 0.2f);
  BulletScript& b = Bullet({0, 0.5f, 0});
  Recorder r;
  r.Watch(b);
  b.Init(Kind(5));
  Step(1);
  ASSERT_EQ(r.hits.size(), 20u);
  EXPECT_EQ(r.hits.front().PawnID, 100);
  EXPECT_EQ(r.hits.back().PawnID, 119) << "the nearest twenty";
}

TEST_F(FixedFlights, FlamerKindRows) {
  BulletScriptParam flame = Kind(6);
  flame.Speed = 0.25f;  // a delay: sixteen frames
  // Shorter than Kind's 30, so that the pawn at 20 falls out of reach while those at 3 and 6 stay
  // in.
  flame.MaxDistance = 10;
  // Comes back as b2 in each hit. The second pawn still has p0, since this kind, unlike the beam,
  // doesn't count pierces.
  flame.CurBounceCount = 2;
  RunRows(flame, {0, 0.5f, 0}, {
      {"after Speed seconds it ends every frame", nullptr, nullptr, {"end"}, Vector3{0, 0.5f, 0}, 1e-4f, 16},
      {"every hit within MaxDistance, nearest first, with the bounce count only",
       [] { Monster({6, 0, 0}, 8), Monster({3, 0, 0}, 7), Monster({20, 0, 0}, 9); }, nullptr,
       {"hit 7 p0 b2", "hit 8 p0 b2", "end"}, Vector3{0, 0.5f, 0}, 1e-4f, 16},
  });
}

TEST_F(FixedFlights, TheFlameNeverMovesAndReportsEveryFrameOnceLit) {
  Monster({3, 0, 0}, 7);
  Monster({6, 0, 0}, 8);
  BulletScript& b = Bullet({0, 0.5f, 0});
  Recorder r;
  r.Watch(b);
  BulletScriptParam p = Kind(6);
  p.Speed = 0.25f;
  p.MaxDistance = 10;
  b.Init(p);
  Step(15);
  EXPECT_EQ(r.lines, std::vector<std::string>{});
  // 0.25 seconds are 16 frames of 1/64. Fifteen frames stay silent, then frames 16 and 17 each
  // report both pawns and an end.
  Step(2);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"hit 7 p0 b0", "hit 8 p0 b0", "end", "hit 7 p0 b0", "hit 8 p0 b0", "end"}));
  ExpectNear(b.GetTransform().Position(), {0, 0.5f, 0});
}

}  // namespace
}  // namespace battletest
