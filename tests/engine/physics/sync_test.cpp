// When moved transforms reach the collision world: before every query with automatic
// sync on; at SyncTransforms() or a fixed step with it off.

#include "PhysicsFixture.h"

#include "engine/scene/Transform.h"

namespace physicstest {
namespace {

class SyncTest : public PhysicsTest {
 protected:
  static float HitX() {
    RaycastHit hit;
    return Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit) ? hit.point.x : 1e9f;
  }
};

TEST_F(SyncTest, WithAutomaticSyncAQuerySeesEveryMoveMadeBeforeIt) {
  EXPECT_TRUE(Physics::AutoSyncTransforms());
  BoxCollider& box = Box({0, 0, 0}, {1, 1, 1});
  GameObject& parent = Place("parent", {0, 0, 0});
  box.GetTransform().SetParent(&parent.GetTransform());
  EXPECT_FLOAT_EQ(HitX(), -0.5f);
  box.GetTransform().SetPosition({2, 0, 0});
  EXPECT_FLOAT_EQ(HitX(), 1.5f);
  parent.GetTransform().SetPosition({1, 0, 0});  // the parent's move carries the collider
  EXPECT_FLOAT_EQ(HitX(), 2.5f);
  box.GetTransform().Position();  // someone else reads the pose in between
  parent.GetTransform().Translate({1, 0, 0});
  EXPECT_FLOAT_EQ(HitX(), 3.5f);
  box.GetTransform().SetLocalScale({4, 1, 1});
  EXPECT_FLOAT_EQ(HitX(), 2);
  box.SetSize({2, 1, 1});  // a shape value
  EXPECT_FLOAT_EQ(HitX(), 0);
}

TEST_F(SyncTest, WithoutItQueriesSeeThePosesOfTheLastSyncOrFixedStep) {
  E().SetFrameTime(0.01);  // two frames to a fixed step
  BoxCollider& box = Box({0, 0, 0}, {1, 1, 1});
  Physics::SetAutoSyncTransforms(false);
  box.GetTransform().SetPosition({2, 0, 0});
  EXPECT_FLOAT_EQ(HitX(), -0.5f);
  Physics::SyncTransforms();
  EXPECT_FLOAT_EQ(HitX(), 1.5f);

  box.GetTransform().SetPosition({4, 0, 0});
  Step();  // no fixed step yet
  EXPECT_FLOAT_EQ(HitX(), 1.5f);
  Step();  // a fixed step
  EXPECT_FLOAT_EQ(HitX(), 3.5f);

  // Shape values, the enabled flag and layers are seen at once; the pose still waits.
  box.GetTransform().SetPosition({6, 0, 0});
  box.SetSize({3, 1, 1});
  EXPECT_FLOAT_EQ(HitX(), 2.5f);
  box.SetEnabled(false);
  EXPECT_FLOAT_EQ(HitX(), 1e9f);
  box.SetEnabled(true);  // comes back where it is now
  EXPECT_FLOAT_EQ(HitX(), 4.5f);

  Physics::SetAutoSyncTransforms(true);
  box.GetTransform().SetPosition({8, 0, 0});
  EXPECT_FLOAT_EQ(HitX(), 6.5f);
}

TEST_F(SyncTest, MovingManyCollidersWithoutSyncTouchesNothingUntilTheSync) {
  Physics::SetAutoSyncTransforms(false);
  std::vector<SphereCollider*> spheres;
  for (int i = 0; i < 1000; ++i) spheres.push_back(&Sphere({float(i % 40), 0, float(i / 40) + 100}, 0.25f));
  Physics::SyncTransforms();
  // Each collider moves many times; each is read once, at the sync.
  for (int round = 0; round < 5; ++round) {
    for (SphereCollider* s : spheres) s->GetTransform().Translate({0, 0, -100.0f / 5});
  }
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({-1, 0, 0}, {1, 0, 0}, hit, 100));
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({-1, 0, 0}, {1, 0, 0}, hit, 100));
  EXPECT_EQ(hit.GetCollider(), spheres[0]);
  EXPECT_NEAR(hit.distance, 0.75f, 1e-4f);
}

}  // namespace
}  // namespace physicstest
