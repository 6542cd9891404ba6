// The character controller: landing, sliding, corners, steps and slopes, walls at speed,
// what blocks it and what only sees it.

#include <random>

#include "PhysicsFixture.h"
#include "engine/physics/TriggerEvents.h"
#include "engine/scene/Transform.h"

namespace physicstest {
namespace {

using testsupport::ExpectNear;

class CharacterControllerTest : public PhysicsTest {
 protected:
  // A controller standing with its feet at `feet`: radius 0.5, height 2, centre 1 up.
  CharacterController& Controller(Vector3 feet, int layer = 0) {
    CharacterController& cc = Place("tank", feet, {}, layer).AddComponent<CharacterController>();
    cc.SetCenter({0, 1, 0});
    return cc;
  }
  static Vector3 Feet(const CharacterController& cc) { return cc.GetTransform().Position(); }
  static BoxCollider& Ground() { return Box({0, -0.5f, 0}, {60, 1, 60}); }
  // The least gap between the controller's capsule and a collider (negative inside).
  static double Gap(const CharacterController& cc, const Collider& other) {
    const geom::Shape a = cc.CurrentShape(), b = other.CurrentShape();
    return geom::CoreDistance(a, b) - a.radius - b.radius;
  }
};

TEST_F(CharacterControllerTest, FallingOntoTheGroundSetsBelowAndGrounded) {
  BoxCollider& ground = Ground();
  CharacterController& cc = Controller({0, 3, 0});
  EXPECT_FALSE(cc.IsGrounded());
  CollisionFlags flags = cc.Move({0, -5, 0});
  EXPECT_EQ(flags, CollisionFlags::Below);
  EXPECT_TRUE(cc.IsGrounded());
  ExpectNear(Feet(cc), {0, 0, 0});
  EXPECT_GE(Gap(cc, ground), -1e-5);
  // Walking on it keeps it there, grounded; stepping off the edge of nothing is a fall.
  flags = cc.Move({0.5f, -0.1f, 0});
  EXPECT_EQ(flags, CollisionFlags::Below);
  ExpectNear(Feet(cc), {0.5f, 0, 0});
  EXPECT_EQ(cc.Move({0, 0.5f, 0}), CollisionFlags::None);
  EXPECT_FALSE(cc.IsGrounded());
}

TEST_F(CharacterControllerTest, SlidingAlongAWallAt45DegreesKeepsTheTangentialPart) {
  BoxCollider& wall = Box({2.5f, 1, 0}, {1, 10, 20});  // its face at x = 2
  CharacterController& cc = Controller({0, 0, 0});
  EXPECT_EQ(cc.Move({3, 0, 3}), CollisionFlags::Sides);
  ExpectNear(Feet(cc), {1.5f, 0, 3});
  EXPECT_GE(Gap(cc, wall), -1e-5);
  // Straight into it: nothing moves.
  EXPECT_EQ(cc.Move({1, 0, 0}), CollisionFlags::Sides);
  ExpectNear(Feet(cc), {1.5f, 0, 3});
}

TEST_F(CharacterControllerTest, WalkingIntoACornerNeverEndsInsideEitherWall) {
  BoxCollider& east = Box({2.5f, 1, 0}, {1, 10, 20});
  BoxCollider& north = Box({0, 1, 2.5f}, {20, 10, 1});
  CharacterController& cc = Controller({0, 0, 0});
  cc.Move({5, 0, 5});
  ExpectNear(Feet(cc), {1.5f, 0, 1.5f});
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> step(-0.4f, 1.2f);
  for (int i = 0; i < 300; ++i) {
    cc.Move({step(rng), 0, step(rng)});
    ASSERT_GE(Gap(cc, east), -1e-4) << "move " << i;
    ASSERT_GE(Gap(cc, north), -1e-4) << "move " << i;
  }
}

TEST_F(CharacterControllerTest, NothingIsMovedThroughAWallAtAnySpeed) {
  Box({5, 1, 0}, {0.1f, 10, 20});  // a thin wall, its near face at x = 4.95
  CharacterController& cc = Controller({0, 0, 0});
  cc.Move({100, 0, 0});
  ExpectNear(Feet(cc), {4.45f, 0, 0});
  cc.Move({100, 0, 100});
  EXPECT_NEAR(Feet(cc).x, 4.45f, 1e-4f);
}

TEST_F(CharacterControllerTest, LowLedgesAreSteppedOntoAndHighOnesBlock) {
  struct Case {
    float ledge;        // height of the ledge's top
    bool climbs;
  };
  const Case cases[] = {{0.15f, true}, {0.25f, true}, {0.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ledge);
    Ground();
    BoxCollider& ledge = Box({3, c.ledge / 2, 0}, {4, c.ledge, 4});  // from x = 1 to 5
    CharacterController& cc = Controller({0, 0, 0});
    for (int i = 0; i < 10; ++i) cc.Move({0.3f, -0.2f, 0});
    if (c.climbs) {
      EXPECT_NEAR(Feet(cc).y, c.ledge, 1e-3f);
      EXPECT_GT(Feet(cc).x, 2.4f);
      EXPECT_TRUE(cc.IsGrounded());
    } else {
      EXPECT_NEAR(Feet(cc).y, 0, 1e-4f);
      EXPECT_NEAR(Feet(cc).x, 0.5f, 1e-4f);
    }
    EXPECT_GE(Gap(cc, ledge), -1e-4);
    for (GameObject* go : {&ledge.GetGameObject(), &cc.GetGameObject()}) E().DestroyImmediate(go);
    E().DestroyImmediate(GameObject::Find("box"));
  }
}

TEST_F(CharacterControllerTest, WalkableSlopesHoldItAndSteepOnesAreNotClimbed) {
  // A 20 degree ramp: standing on it under gravity does not slide.
  BoxCollider& ramp = Box({0, 0, 0}, {20, 1, 20}, {0, 0, 20});
  CharacterController& cc = Controller({0, 5, 0});
  cc.Move({0, -10, 0});
  EXPECT_TRUE(cc.IsGrounded());
  const Vector3 rest = Feet(cc);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(cc.Move({0, -0.2f, 0}), CollisionFlags::Below);
  ExpectNear(Feet(cc), rest);
  E().DestroyImmediate(&ramp.GetGameObject());
  E().DestroyImmediate(&cc.GetGameObject());

  // A 60 degree slope rising away: walking into it does not lift the controller.
  Ground();
  BoxCollider& steep = Box({4, 0, 0}, {2, 10, 10}, {0, 0, -30});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-10, 1, 0}, {1, 0, 0}, hit, 100, -1));
  ASSERT_EQ(hit.GetCollider(), &steep);
  ASSERT_NEAR(hit.normal.y, 0.5f, 1e-4f);
  CharacterController& walker = Controller({0, 0, 0});
  for (int i = 0; i < 20; ++i) {
    CollisionFlags f = walker.Move({0.5f, 0, 0});
    if (i > 10) {
      EXPECT_TRUE(Any(f & CollisionFlags::Sides));
    }
  }
  EXPECT_NEAR(Feet(walker).y, 0, 1e-4f);
  EXPECT_GE(Gap(walker, steep), -1e-4);
}

TEST_F(CharacterControllerTest, TriggersDoNotBlockItButSeeIt) {
  E().SetFrameTime(0.02);
  BoxCollider& zone = Box({2, 1, 0}, {1, 4, 4});
  zone.SetIsTrigger(true);
  TriggerEvents& events = zone.GetGameObject().AddComponent<TriggerEvents>();
  Collider* entered = nullptr;
  events.onEnter.Add([&](Collider* c) { entered = c; });
  CharacterController& cc = Controller({0, 0, 0});
  EXPECT_EQ(cc.Move({2, 0, 0}), CollisionFlags::None);
  ExpectNear(Feet(cc), {2, 0, 0});
  Step();
  EXPECT_EQ(entered, &cc);
}

TEST_F(CharacterControllerTest, QueriesAndOtherSweepsHitItsCapsule) {
  CharacterController& cc = Controller({0, 0, 0});
  cc.SetRadius(0.6f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-10, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.GetCollider(), &cc);
  EXPECT_NEAR(hit.distance, 9.4f, 1e-5f);
  // After a move, at once, even without automatic sync.
  Physics::SetAutoSyncTransforms(false);
  cc.Move({3, 0, 0});
  ASSERT_TRUE(Physics::SphereCast({-10, 1, 0}, 0.4f, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 13 - 0.6f - 0.4f - 0, 1e-4f);
  // Another controller is blocked by it.
  CharacterController& other = Controller({-3, 0, 0});
  other.Move({10, 0, 0});
  EXPECT_NEAR(Feet(other).x, 3 - 0.6f - 0.5f, 1e-4f);
}

TEST_F(CharacterControllerTest, WhatBlocksItFollowsTheLayerMatrixAndItsOwnObject) {
  Box({2.5f, 1, 0}, {1, 10, 20}, {}, 12);
  CharacterController& cc = Controller({0, 0, 0}, 8);
  // A collider of its own, below it, moves with it and never blocks it.
  GameObject& hull = GameObject::Create("hull");
  hull.GetTransform().SetParent(&cc.GetTransform(), false);
  hull.AddComponent<BoxCollider>().SetSize({1.5f, 1, 1.5f});
  cc.Move({1, 0, 0});
  ExpectNear(Feet(cc), {1, 0, 0});
  Physics::IgnoreLayerCollision(8, 12);
  EXPECT_EQ(cc.Move({3, 0, 0}), CollisionFlags::None);
  ExpectNear(Feet(cc), {4, 0, 0});
}

TEST_F(CharacterControllerTest, ItIsPushedOutOfWhatItStartsInAndStillWhenOutOfTheWorld) {
  Box({2.5f, 1, 0}, {1, 10, 20});
  CharacterController& cc = Controller({1.8f, 0, 0});
  EXPECT_EQ(cc.Move({0, 0, 0}), CollisionFlags::None);
  ExpectNear(Feet(cc), {1.5f, 0, 0});
  cc.SetEnabled(false);
  EXPECT_EQ(cc.Move({-1, 0, 0}), CollisionFlags::None);
  ExpectNear(Feet(cc), {1.5f, 0, 0});
}

}  // namespace
}  // namespace physicstest
