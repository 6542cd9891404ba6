// The bullet component apart from its flight kinds: Init, the hit volume, the reporting
// rules, passes on idle bullets, the return flight, listeners that stop or restart the
// bullet, and sweeps that never find the bullet itself.

#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/weapons/BulletReturnFly.h"
#include "battle/weapons/IBulletFly.h"

namespace battletest {
namespace {

using testsupport::ExpectNear;

class BulletTest : public BattleTest {};

// The sweep starts two radii behind the bullet, plus 1.5 in the first frame, and ends one radius
// past the move. With radius 0.4 and a move of 2 that is 0.8 + 2 + 0.4 = 3.2, or 4.7 in the first
// frame.
TEST_F(BulletTest, TheHitVolumeStartsTwoRadiiBehindAndReachesOnePast) {
  // Columns: record radius, bullet position, direction, first frame, move; expected
  // radius, start and length.
  struct Case {
    const char* what;
    float radius;
    Vector3 position, dir;
    bool first;
    float move;
    float radiusInEffect;
    Vector3 start;
    float length;
  } cases[] = {
      {"radius 0 means 0.4", 0, {0, 1, 0}, {1, 0, 0}, false, 2, 0.4f, {-0.8f, 1, 0}, 3.2f},
      {"the first frame reaches 1.5 further back", 0, {0, 1, 0}, {1, 0, 0}, true, 2, 0.4f, {-2.3f, 1, 0}, 4.7f},
      {"a radius of its own", 1, {5, 2, 0}, {0, 0, 1}, false, 1, 1, {5, 2, -2}, 4},
      {"never below the ground", 0, {0, 0.1f, 0}, {0, 1, 0}, false, 1, 0.4f, {0, 0, 0}, 2.2f},
      {"first, never below the ground", 0.5f, {3, 2, 0}, {0, 1, 0}, true, 0, 0.5f, {3, 0, 0}, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BulletScript& b = Bullet(c.position);
    BulletScriptParam p;
    p.Radius = c.radius;
    b.Init(p);
    EXPECT_FLOAT_EQ(b.Radius(), c.radiusInEffect);
    // A start below the ground is lifted to height 0: from height 0.1 flying up, 0.1 - 0.8 = -0.7
    // becomes 0.
    ExpectNear(b.GetHitOrigin(c.first, c.dir), c.start);
    // The length is not shortened when the start is lifted; the same row still expects 0.8 + 1 +
    // 0.4 = 2.2.
    EXPECT_NEAR(b.GetHitCheckDis(c.first, c.move), c.length, 1e-5f);
  }
}

TEST_F(BulletTest, TheFirstFrameFindsAUnitJustBehindTheMuzzle) {
  // A thin monster whose surface is 0.9 behind the bullet: the first frame's test starts
  // 2.3 behind and finds it; later frames start 0.8 behind, inside it, and look past it.
  Monster({-1.2f, 0, 0}, 7, 0.3f);
  // Height 0.5 is well within the monster's 2, so only the distance along x decides the result.
  BulletScript& b = Bullet({0, 0.5f, 0});
  b.Init(BulletScriptParam{});
  engine::physics::RaycastHit hit;
  EXPECT_TRUE(b.CheckHit(true, {1, 0, 0}, hit, 1, Mask({Layer::Monster})));
  EXPECT_FALSE(b.CheckHit(false, {1, 0, 0}, hit, 1, Mask({Layer::Monster})));
}

TEST_F(BulletTest, CanBeHitSwitchesTheBulletsOwnColliderAndSizesIt) {
  BulletScript& b = Bullet({0, 0.5f, 0}, true);
  auto* sphere = b.GetComponent<engine::physics::SphereCollider>();
  BulletScriptParam p;
  // With CanBeHit off, Init disables the collider and leaves its radius alone; the size is written
  // only when the bullet can be hit.
  p.CanBeHit = false;
  b.Init(p);
  EXPECT_FALSE(sphere->Enabled());
  EXPECT_FLOAT_EQ(sphere->Radius(), 0.5f) << "left as it was";
  p.CanBeHit = true;
  b.Init(p);
  EXPECT_TRUE(sphere->Enabled());
  // The record gives no radius of its own yet, so the collider gets the same 0.4 that the hit
  // volume falls back to.
  EXPECT_FLOAT_EQ(sphere->Radius(), 0.4f);
  p.Radius = 0.7f;
  b.Init(p);
  EXPECT_FLOAT_EQ(sphere->Radius(), 0.7f);
}

// A hit is held back when its pawn is the one last hit, and a hit without pawn counts as id 0,
// which is never held back. With LastHitPawnID 7 and the hits 7, 8, 7, the first 7 is dropped, 8
// is reported and becomes the last, and so the second 7 is reported too.
TEST_F(BulletTest, TheSamePawnIsNeverReportedTwiceInARow) {
  PawnScript& seven = Monster({10, 0, 0}, 7);
  PawnScript& eight = Monster({20, 0, 0}, 8);
  auto pawn = [&](int id) -> PawnScript* { return id == 7 ? &seven : id == 8 ? &eight : nullptr; };
  // Columns: LastHitPawnID in the record, the hits in order (0: no pawn), the ids reported.
  struct Case {
    const char* what;
    int lastHit;
    std::vector<int> hits, reported;
  } cases[] = {
      {"the same pawn twice", 0, {7, 7}, {7}},
      {"a wall between", 0, {7, 0, 7}, {7, 0, 7}},
      {"walls are reported every time", 0, {0, 0}, {0, 0}},
      {"another pawn between", 0, {7, 8, 7, 7}, {7, 8, 7}},
      {"LastHitPawnID 7 holds back 7 only", 7, {8}, {8}},
      {"LastHitPawnID 7 holds back the first 7", 7, {7, 8, 7}, {8, 7}},
  };
  for (const Case& c : cases) {
    // A new bullet for each case, so that no listener or last hit carries over from the case
    // before.
    BulletScript& b = Bullet({0, 0.5f, 0});
    BulletScriptParam p;
    p.LastHitPawnID = c.lastHit;
    b.Init(p);
    std::vector<int> reported;
    b.onHit.Add([&](const BulletHitInfo& h) { reported.push_back(h.PawnID); });
    for (int id : c.hits) b.InvokeHit(pawn(id), {1, 2, 3}, {0, 0, -1}, 0, 0);
    EXPECT_EQ(reported, c.reported) << c.what;
    // The last id is kept in the bullet's own record and also changes to 0 at a wall, which is why
    // a wall between two hits lets the same pawn be reported again.
    EXPECT_EQ(b.Param().LastHitPawnID, c.hits.back()) << c.what;
  }
}

TEST_F(BulletTest, AFlightThatKeepsMeetingAPawnReportsItOnce) {
  Monster({5, 0, 0}, 7);
  BulletScript& b = Bullet({0, 0.5f, 0});
  Recorder r;
  r.Watch(b);
  // Speed 64 at 1/64 s a frame moves the bullet 1 unit each frame, so 20 frames are plenty to
  // reach the monster's surface at 4.5 and stay there for several more ends.
  BulletScriptParam p = Straight({1, 0, 0}, 64, 100, Mask({Layer::Monster}));
  p.FlyType = 7;  // the crook kind with no bend: a straight flight that ends at any hit
  b.Init(p);
  Step(20);
  EXPECT_EQ(r.Count("hit 7 p0 b0"), 1u);
  EXPECT_GT(r.Count("end"), 5u) << "the flight goes on after its end until the scripts stop it";
}

// The last bullet hit is remembered apart from the record, so unlike LastHitPawnID it outlives
// Init. Of the calls below, the second and fourth to report a bullet are dropped or kept by that
// memory alone: three is silent until four has come between.
TEST_F(BulletTest, HitBulletReportsEachOtherBulletOnceInARowAcrossInits) {
  BulletScript& b = Bullet({0, 0.5f, 0});
  BulletScript& three = Bullet({5, 0.5f, 0});
  BulletScript& four = Bullet({6, 0.5f, 0});
  BulletScriptParam p;
  p.ID = 3;
  three.Init(p);
  p.ID = 4;
  four.Init(p);
  b.Init(BulletScriptParam{});
  Recorder r;
  r.Watch(b);
  b.InvokeHitBullet(&three, {}, {});
  b.InvokeHitBullet(&three, {}, {});
  // A null bullet reports nothing and does not clear the memory, whereas a null pawn in InvokeHit
  // resets the last pawn.
  b.InvokeHitBullet(nullptr, {}, {});
  b.Init(BulletScriptParam{});  // keeps the last bullet hit
  b.InvokeHitBullet(&three, {}, {});
  b.InvokeHitBullet(&four, {}, {});
  b.InvokeHitBullet(&three, {}, {});
  EXPECT_EQ(r.lines, (std::vector<std::string>{"bullet 3", "bullet 4", "bullet 3"}));
}

// The fly types 0, 11 and -1 have no flight behind them, so Fly() is null and stepping raises
// nothing. Pass then ends at once where the bullet stands.
TEST_F(BulletTest, ABulletWithoutFlightReportsOnlyWhatPassAsksFor) {
  for (int flyType : {0, 11, -1}) {
    BulletScript& b = Bullet({1, 0.5f, 2});
    Recorder r;
    r.Watch(b);
    // A mask of -1 has every bit set, so the silence during the steps is not owed to a mask that
    // excludes things.
    BulletScriptParam p = Straight({1, 0, 0}, 10, 100, -1);
    p.FlyType = flyType;
    b.Init(p);
    Step(3);
    EXPECT_EQ(r.lines, std::vector<std::string>{}) << flyType;
    EXPECT_EQ(b.Fly(), nullptr);
    b.Pass({0, 0, 1});
    EXPECT_EQ(r.lines, std::vector<std::string>{"end"}) << flyType;
    ExpectNear(r.points.back(), {1, 0.5f, 2});
  }
}

// Both calls end the flight, but only Stop also forgets the track target and the return flight.
// Code that means to start again with the same target has to use Dispose or Init.
TEST_F(BulletTest, StopDropsTheTrackTargetAndDisposeKeepsIt) {
  BulletScript& b = Bullet({0, 0.5f, 0});
  GameObject& target = GameObject::Create("Target");
  b.Init(Straight({1, 0, 0}, 10, 100, 0));
  b.SetTrackTarget(&target);
  b.Dispose();
  EXPECT_EQ(b.Fly(), nullptr);
  EXPECT_EQ(b.TrackTarget(), &target);
  b.Init(Straight({1, 0, 0}, 10, 100, 0));
  EXPECT_EQ(b.TrackTarget(), &target) << "Init keeps it too";
  b.Stop();
  EXPECT_EQ(b.Fly(), nullptr);
  EXPECT_EQ(b.TrackTarget(), nullptr);
  // Init keeps a return flight too, but the new flight is the one that flies.
  b.Return(&target.GetTransform());
  // Speed 64 gives 1 unit a frame, so the move of exactly (0, 0, 1) checked below can only come
  // from the new flight.
  b.Init(Straight({0, 0, 1}, 64, 100, 0));
  EXPECT_NE(b.ReturnFly(), nullptr);
  const Vector3 before = b.GetTransform().Position();
  Step(1);
  ExpectNear(b.GetTransform().Position(), before + Vector3(0, 0, 1));
  b.Stop();
  EXPECT_EQ(b.ReturnFly(), nullptr);
}

// The record keeps the direction (0, 0, 3) as it was given, while the flight works on a copy
// scaled to length 1; otherwise the length of the direction would change the speed.
TEST_F(BulletTest, InitKeepsTheRecordAsGivenAndTheFlightGetsItNormalised) {
  BulletScript& b = Bullet({0, 0.5f, 0});
  BulletScriptParam p = Straight({0, 0, 3}, 10, 100, 0);
  p.ID = 12;
  b.Init(p);
  EXPECT_EQ(b.ID(), 12);
  ExpectNear(b.Param().Direction, {0, 0, 3});
  auto* fly = dynamic_cast<battle::BulletFly*>(b.Fly().get());
  ASSERT_NE(fly, nullptr);
  ExpectNear(fly->Param().Direction, {0, 0, 1});
  ExpectNear(b.GetTransform().Forward(), {0, 0, 1});
  // A zero vector has no direction to scale to, and it must reach the flight as zero.
  p.Direction = {0, 0, 0};
  b.Init(p);
  // Fetched again because Init has started a new flight and the earlier pointer belongs to the old
  // one.
  fly = dynamic_cast<battle::BulletFly*>(b.Fly().get());
  ExpectNear(fly->Param().Direction, {0, 0, 0});
  Vector3 before = b.GetTransform().Position();
  Step(3);
  ExpectNear(b.GetTransform().Position(), before);  // a zero direction stays in place
}

// The return flight measures its way on the ground plane: a target 0.4 away but 20 up counts as
// reached at once. Monsters are reported and crossed, while walls and scene pawns end the flight.
TEST_F(BulletTest, TheReturnFlightFliesBackOverTheGroundReportingWhatItCrosses) {
  // Columns: what stands on the way (none, a monster, a wall, a scene pawn), where the
  // target is, the range; the lines until the first end, and where the bullet ends.
  enum class Way { Clear, Monster, Wall, Scene };
  struct Case {
    const char* what;
    Way way;
    Vector3 target;
    float range;
    std::vector<std::string> lines;
    Vector3 endsNear;
  } cases[] = {
      {"0.4 away, far above: at once", Way::Clear, {0.4f, 20, 0}, 100, {"end"}, {0, 0.5f, 0}},
      {"flies back and arrives", Way::Clear, {-10, 0.5f, 0}, 100, {"end"}, {-10, 0.5f, 0}},
      {"a monster on the way is reported and crossed", Way::Monster, {-10, 0.5f, 0}, 100, {"hit 7 p0 b0", "end"},
       {-10, 0.5f, 0}},
      {"a wall on the way ends it", Way::Wall, {-10, 0.5f, 0}, 100, {"hit 0 p0 b0", "end"}, {-3, 0.5f, 0}},
      {"a scene pawn on the way ends it", Way::Scene, {-10, 0.5f, 0}, 100, {"hit 9 p0 b0", "end"}, {-3, 0.5f, 0}},
      {"beyond its range", Way::Clear, {-10, 0.5f, 0}, 3, {"end"}, {-4, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    E().SetFrameTime(kFrame);
    if (c.way == Way::Monster) Monster({-5, 0, 0}, 7);
    if (c.way == Way::Wall) Wall({-5, 1, 0}, {1, 2, 4});
    if (c.way == Way::Scene) ScenePawn({-5, 1, 0}, {1, 2, 4}, 9);
    GameObject& home = Place("Home", c.target, 0);
    BulletScript& b = Bullet({0, 0.5f, 0});
    // The bullet moves 1 unit a frame, so the home 10 units away is reached well inside the limit
    // of 40 frames. With range 3 it ends at -4, since after three steps it has not yet gone beyond
    // its range.
    BulletScriptParam p = Straight({1, 0, 0}, 64, c.range, Mask({Layer::Monster, Layer::Scene, Layer::TileWall}));
    // Without a flight of its own, what the recorder notes can come only from the return.
    p.FlyType = 0;
    b.Init(p);
    Recorder r;
    r.Watch(b);
    b.Return(&home.GetTransform());
    ASSERT_NE(b.ReturnFly(), nullptr);
    StepUntil([&] { return r.Count("end") > 0; }, 40);
    // Compared up to the first end only, because a flight may raise further ends until it is
    // stopped.
    EXPECT_EQ(r.UntilEnd(), c.lines);
    EXPECT_NEAR(b.GetTransform().Position().x, c.endsNear.x, 1e-4f);
    EXPECT_NEAR(b.GetTransform().Position().y, c.endsNear.y, 1e-4f) << "the height is kept";
  }
}

TEST_F(BulletTest, PassOnAReturningBulletEndsWhereItIsAndItGoesOnReturning) {
  GameObject& home = Place("Home", {-20, 0.5f, 0}, 0);
  BulletScript& b = Bullet({0, 0.5f, 0});
  // Speed 64 again means 1 unit a frame, and the empty mask keeps hits out of the lines.
  b.Init(Straight({1, 0, 0}, 64, 100, 0));
  b.Return(&home.GetTransform());
  EXPECT_EQ(b.Fly(), nullptr) << "Return stops the flight";
  Recorder r;
  r.Watch(b);
  Step(2);
  // The direction points away from home, yet the bullet goes on from -2 to -4 afterwards: Pass
  // raises an end but does not turn or stop the return.
  b.Pass({1, 0, 0});
  EXPECT_EQ(r.lines, std::vector<std::string>{"end"});
  ExpectNear(r.points[0], {-2, 0.5f, 0});
  Step(2);
  ExpectNear(b.GetTransform().Position(), {-4, 0.5f, 0});
  Object::Destroy(&home);
  Step(1);  // freed at the end of that frame; the next frame has nowhere to go
  // Drops the end raised by Pass, so that the one checked next must come from the lost target.
  r.Clear();
  Step(1);
  EXPECT_EQ(r.lines, std::vector<std::string>{"end"}) << "a target that is gone counts as reached";
}

// Listeners run in the middle of the bullet's step, so after each one the step has to find out
// whether its flight, or the bullet itself, is still there. The missing "pass 7" and "end" in the
// later rows show that the step broke off right after the hit.
TEST_F(BulletTest, AListenerMayStopRestartOrDestroyTheBulletInTheMiddleOfItsStep) {
  // Columns: what the onHit listener does; the lines of that frame.
  enum class Act { Stop, Restart, Destroy, DestroyNow, Nothing };
  struct Case {
    const char* what;
    Act act;
    std::vector<std::string> lines;
  } cases[] = {
      {"nothing: a pass is offered, then the hit ends the flight", Act::Nothing, {"hit 7 p0 b0", "pass 7", "end"}},
      {"Stop: the step ends at once", Act::Stop, {"hit 7 p0 b0"}},
      {"Init: the old step ends, the new flight flies on", Act::Restart, {"hit 7 p0 b0"}},
      {"Destroy: the step ends at once", Act::Destroy, {"hit 7 p0 b0"}},
      {"DestroyImmediate: the step ends, touching nothing of the bullet", Act::DestroyNow, {"hit 7 p0 b0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    E().SetFrameTime(kFrame);
    Monster({3, 0, 0}, 7);
    BulletScript& b = Bullet({0, 0.5f, 0});
    Recorder r;
    r.Watch(b);
    b.onHit.Add([&](const BulletHitInfo&) {
      if (c.act == Act::Stop) b.Stop();
      // Flies the other way with an empty mask, so the monster cannot be hit a second time.
      if (c.act == Act::Restart) b.Init(Straight({-1, 0, 0}, 64, 100, 0));
      if (c.act == Act::Destroy) Object::Destroy(&b.GetGameObject());
      if (c.act == Act::DestroyNow) Object::DestroyImmediate(&b.GetGameObject());
    });
    // At 640 the bullet covers 10 units a frame, so the monster at 3 is met within the single step
    // taken.
    BulletScriptParam p = Straight({1, 0, 0}, 640, 100, Mask({Layer::Monster}));
    p.Pass = true;
    b.Init(p);
    Step(1);
    EXPECT_EQ(r.lines, c.lines);
    // Only this case may use b again, as the destroying cases can leave the reference without an
    // object.
    if (c.act == Act::Restart) {
      const float x = b.GetTransform().Position().x;
      Step(1);
      EXPECT_NEAR(b.GetTransform().Position().x, x - 1, 1e-4f) << "the new flight moves back";
    }
  }
}

TEST_F(BulletTest, ABulletsSweepsNeverFindTheBulletItself) {
  // A bullet that other weapons can hit, whose mask holds the Bullet layer: it stops at
  // the other bullet ahead (an obstacle: a collider without pawn), not at itself.
  BulletScript& other = Bullet({5, 0.5f, 0}, true);
  BulletScriptParam o;
  // Needed for the other bullet to be found at all, since Init switches the collider off
  // otherwise.
  o.CanBeHit = true;
  other.Init(o);
  BulletScript& b = Bullet({0, 0.5f, 0}, true);
  Recorder r;
  r.Watch(b);
  BulletScriptParam p = Straight({1, 0, 0}, 64, 100, Mask({Layer::Bullet, Layer::Monster}));
  p.CanBeHit = true;
  b.Init(p);
  Step(1);
  EXPECT_EQ(r.lines, std::vector<std::string>{}) << "its own collider is not in its way";
  // At 1 unit a frame the other bullet, 5 units away, comes into reach within the 10 frames
  // allowed.
  StepUntil([&] { return !r.lines.empty(); }, 10);
  EXPECT_EQ(r.UntilEnd(), (std::vector<std::string>{"hit 0 p0 b0", "end"}));
  // The other bullet stands at 5 and its collider has the default radius 0.4, so its near side is
  // at 4.6.
  EXPECT_NEAR(r.points[0].x, 4.6f, 1e-3f) << "the other bullet's surface";
}

}  // namespace
}  // namespace battletest
