// The query contract: starting inside, initial overlaps in both forms, the order and the
// cap of all-hits results, masks, triggers, colliders out of the world, overlaps.

#include "PhysicsFixture.h"

#include "engine/scene/Transform.h"

namespace physicstest {
namespace {

using testsupport::ExpectNear;

class QueriesTest : public PhysicsTest {};

TEST_F(QueriesTest, ARayStartingInsideAColliderDoesNotHitIt) {
  // Each collider contains the ray's start at the origin; a wall stands behind it.
  BoxCollider& wall = Box({5, 0, 0}, {1, 10, 10});
  const char* kinds[] = {"sphere", "capsule", "box"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    Collider* around = nullptr;
    if (kind == std::string("sphere")) around = &Sphere({0, 0, 0}, 1);
    if (kind == std::string("capsule")) around = &Capsule({0, 0, 0}, 1, 4);
    if (kind == std::string("box")) around = &Box({0, 0, 0}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.GetCollider(), &wall);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    RaycastHit all[4];
    ASSERT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, all), 1);
    EXPECT_EQ(all[0].GetCollider(), &wall);
    E().DestroyImmediate(&around->GetGameObject());
  }
}

TEST_F(QueriesTest, FirstHitCastsLookPastWhatTheyStartInAndAllHitsReportIt) {
  // The sphere cast starts overlapping a sphere and a box; a wall lies ahead.
  SphereCollider& start = Sphere({0.5f, 0, 0}, 0.6f);
  BoxCollider& box = Box({-0.2f, 0, 0}, {1, 1, 1});
  BoxCollider& wall = Box({6, 0, 0}, {1, 4, 4});

  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit, 20));
  EXPECT_EQ(hit.GetCollider(), &wall);
  EXPECT_NEAR(hit.distance, 5.5f - 0.5f, 1e-5f);

  RaycastHit all[8];
  const int n = Physics::SphereCastNonAlloc({0, 0, 0}, 0.5f, {2, 0, 0}, all, 20);
  ASSERT_EQ(n, 3);
  // The two met at the start first, in the order they were made, at distance 0, point
  // zero, normal against the cast; then the wall.
  EXPECT_EQ(all[0].GetCollider(), &start);
  EXPECT_EQ(all[1].GetCollider(), &box);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(all[i].distance, 0);
    ExpectNear(all[i].point, {0, 0, 0}, 0);
    ExpectNear(all[i].normal, {-1, 0, 0}, 0);
  }
  EXPECT_EQ(all[2].GetCollider(), &wall);
  EXPECT_NEAR(all[2].distance, 5, 1e-5f);
  ExpectNear(all[2].normal, {-1, 0, 0});
  ExpectNear(all[2].point, {5.5f, 0, 0});

  // The same for the other shapes.
  ASSERT_TRUE(Physics::CapsuleCast({0, -0.2f, 0}, {0, 0.2f, 0}, 0.4f, {1, 0, 0}, hit, 20));
  EXPECT_EQ(hit.GetCollider(), &wall);
  EXPECT_EQ(Physics::CapsuleCastNonAlloc({0, -0.2f, 0}, {0, 0.2f, 0}, 0.4f, {1, 0, 0}, all, 20), 3);
  ASSERT_TRUE(Physics::BoxCast({0, 0, 0}, {0.3f, 0.3f, 0.3f}, {1, 0, 0}, hit, engine::math::kIdentity, 20));
  EXPECT_EQ(hit.GetCollider(), &wall);
  EXPECT_NEAR(hit.distance, 5.5f - 0.3f, 1e-5f);
  EXPECT_EQ(Physics::BoxCastNonAlloc({0, 0, 0}, {0.3f, 0.3f, 0.3f}, {1, 0, 0}, all, engine::math::kIdentity, 20), 3);
}

TEST_F(QueriesTest, AllHitsComeOnePerColliderNearestFirstAtMostTheBuffersLength) {
  // Ten spheres along x, made far to near, and a second row at equal distances.
  std::vector<Collider*> far, twin;
  for (int i = 9; i >= 0; --i) far.push_back(&Sphere({float(2 + 2 * i), 0, 0}, 0.5f));
  for (int i = 9; i >= 0; --i) twin.push_back(&Sphere({float(2 + 2 * i), 0, 1.5f}, 0.5f));
  RaycastHit all[32];
  // A capsule wide enough to meet both rows; each sphere once, though the capsule's
  // ends and side could each meet it.
  const int n = Physics::CapsuleCastNonAlloc({0, 0, 0}, {0, 0, 1.5f}, 0.2f, {1, 0, 0}, all, 40);
  ASSERT_EQ(n, 20);
  for (int i = 0; i < n; ++i) {
    const int rank = i / 2;
    EXPECT_NEAR(all[i].distance, 2 + 2 * rank - 0.7f, 1e-5f) << i;
    // Equal distances: the collider made first comes first (the first row).
    EXPECT_EQ(all[i].GetCollider(), (i % 2 == 0 ? far : twin)[size_t(9 - rank)]) << i;
  }
  // A short buffer keeps the nearest.
  RaycastHit few[3];
  ASSERT_EQ(Physics::CapsuleCastNonAlloc({0, 0, 0}, {0, 0, 1.5f}, 0.2f, {1, 0, 0}, few, 40), 3);
  EXPECT_EQ(few[0].GetCollider(), far[9]);
  EXPECT_EQ(few[1].GetCollider(), twin[9]);
  EXPECT_EQ(few[2].GetCollider(), far[8]);
  // The reach ends the list.
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, all, 6), 3);
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, std::span<RaycastHit>()), 0);
}

TEST_F(QueriesTest, AMaskTestsTheCollidersOwnLayerOnly) {
  // A collider on layer 12 whose parent is on layer 8; the ray asks by masks.
  GameObject& parent = Place("parent", {0, 0, 0}, {}, 8);
  BoxCollider& wall = Box({5, 0, 0}, {1, 4, 4}, {}, 12);
  wall.GetTransform().SetParent(&parent.GetTransform());
  struct Case {
    int mask;
    bool hits;
  };
  const Case cases[] = {{1 << 12, true}, {1 << 8, false}, {~(1 << 12), false}, {-1, true}, {0, false}, {5120, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    RaycastHit hit;
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, c.mask), c.hits);
    EXPECT_EQ(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit, 100, c.mask), c.hits);
  }
  // A layer changed now is seen by the next query, whatever the sync setting.
  Physics::SetAutoSyncTransforms(false);
  wall.GetGameObject().SetLayer(8);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, 1 << 8));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, 1 << 12));
}

TEST_F(QueriesTest, TheWorldsCastsCanLeaveOutTheCollidersOfOneObject) {
  // A sphere that the cast starts touching (a bullet's own collider, ahead of its test's
  // start), a second collider on the same object further on, and a wall behind both.
  SphereCollider& own = Sphere({1, 0, 0}, 0.5f);
  BoxCollider& more = own.GetGameObject().AddComponent<BoxCollider>();
  more.SetCenter({2, 0, 0});
  BoxCollider& wall = Box({6, 0, 0}, {1, 4, 4});
  const auto shape = geom::MakeSphere(geom::dvec3(0.0), 0.5);
  RaycastHit hit;
  ASSERT_TRUE(World().Cast(shape, {1, 0, 0}, 100, -1, QueryTriggerInteraction::UseGlobal, hit));
  EXPECT_EQ(hit.GetCollider(), &own) << "touching at the start, moving into it";
  ASSERT_TRUE(World().Cast(shape, {1, 0, 0}, 100, -1, QueryTriggerInteraction::UseGlobal, hit, &own.GetGameObject()));
  EXPECT_EQ(hit.GetCollider(), &wall) << "both colliders of that object are left out";
  RaycastHit all[4];
  ASSERT_EQ(World().CastAll(shape, {1, 0, 0}, 100, -1, QueryTriggerInteraction::UseGlobal, all), 3);
  ASSERT_EQ(World().CastAll(shape, {1, 0, 0}, 100, -1, QueryTriggerInteraction::UseGlobal, all, &own.GetGameObject()), 1);
  EXPECT_EQ(all[0].GetCollider(), &wall);
  ASSERT_TRUE(World().Cast(shape, {1, 0, 0}, 100, -1, QueryTriggerInteraction::UseGlobal, hit, &wall.GetGameObject()));
  EXPECT_EQ(hit.GetCollider(), &own) << "another object's are there";
}

TEST_F(QueriesTest, DisabledCollidersAndInactiveObjectsAreNeverHit) {
  BoxCollider& near = Box({3, 0, 0}, {1, 4, 4});
  BoxCollider& far = Box({6, 0, 0}, {1, 4, 4});
  GameObject& holder = Place("holder", {0, 0, 0});
  near.GetTransform().SetParent(&holder.GetTransform());
  RaycastHit hit, all[4];
  Collider* out[4];
  auto first = [&] { return Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit) ? hit.GetCollider() : nullptr; };
  EXPECT_EQ(first(), &near);
  near.SetEnabled(false);
  EXPECT_EQ(first(), &far);
  EXPECT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 0.1f, {1, 0, 0}, all), 1);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 0, 0}, 0.2f, out), 0);
  near.SetEnabled(true);
  EXPECT_EQ(first(), &near);
  holder.SetActive(false);  // the collider's parent
  EXPECT_EQ(first(), &far);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 0, 0}, 0.2f, out), 0);
  holder.SetActive(true);
  EXPECT_EQ(first(), &near);
  E().DestroyImmediate(&near);
  EXPECT_EQ(first(), &far);
  EXPECT_EQ(World().BodyCount(), 1u);
}

TEST_F(QueriesTest, TriggersAreHitUnlessTheQueryOrTheSettingSaysNot) {
  SphereCollider& trigger = Sphere({3, 0, 0}, 0.5f);
  trigger.SetIsTrigger(true);
  BoxCollider& wall = Box({6, 0, 0}, {1, 4, 4});
  auto first = [&](QueryTriggerInteraction q) {
    RaycastHit hit;
    return Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, -1, q) ? hit.GetCollider() : nullptr;
  };
  EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), &trigger);
  EXPECT_EQ(first(QueryTriggerInteraction::Ignore), &wall);
  EXPECT_EQ(first(QueryTriggerInteraction::Collide), &trigger);
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), &wall);
  EXPECT_EQ(first(QueryTriggerInteraction::Collide), &trigger);
  trigger.SetIsTrigger(false);
  EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), &trigger);
}

TEST_F(QueriesTest, ZeroDirectionsAndDistancesFindOnlyWhatTheShapeStartsIn) {
  SphereCollider& inside = Sphere({0.2f, 0, 0}, 0.5f);
  Box({3, 0, 0}, {1, 1, 1});
  RaycastHit hit, all[4];
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 0}, hit, 10));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit, 10));
  ASSERT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 0.5f, {0, 0, 0}, all, 10), 1);
  EXPECT_EQ(all[0].GetCollider(), &inside);
  ASSERT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 0.5f, {1, 0, 0}, all, -5), 1);
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, all, 0), 0);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, std::nanf("")));
}

TEST_F(QueriesTest, TouchingIsNotOverlapping) {
  // A sphere resting on a box's top: it does not start inside, so a cast into the box
  // hits it at 0 with the face's normal, and a cast away misses it.
  BoxCollider& box = Box({0, -1, 0}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0.5f, 0}, 0.5f, {0, -1, 0}, hit, 5));
  EXPECT_EQ(hit.GetCollider(), &box);
  EXPECT_NEAR(hit.distance, 0, 1e-6f);
  ExpectNear(hit.normal, {0, 1, 0});
  EXPECT_FALSE(Physics::SphereCast({0, 0.5f, 0}, 0.5f, {0, 1, 0}, hit, 5));
  // Sliding along it: no hit, whatever the shape.
  EXPECT_FALSE(Physics::SphereCast({0, 0.5f, 0}, 0.5f, {1, 0, 0}, hit, 5));
  EXPECT_FALSE(Physics::CapsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, 0.5f, {0, 0, 1}, hit, 5));
  EXPECT_FALSE(Physics::BoxCast({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, {1, 0, 1}, hit, engine::math::kIdentity, 5));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 5));
  Collider* out[2];
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0.5f, 0}, 0.5f, out), 0);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0.5f, 0}, 0.51f, out), 1);
}

TEST_F(QueriesTest, OverlapsListWhatTheShapePenetratesInOrderOfMaking) {
  BoxCollider& a = Box({0, 0, 0}, {1, 1, 1});
  SphereCollider& b = Sphere({1.2f, 0, 0}, 0.5f);
  CapsuleCollider& c = Capsule({0, 0, 1.3f}, 0.5f, 2);
  Box({5, 0, 0}, {1, 1, 1});
  Collider* out[8];
  ASSERT_EQ(Physics::OverlapSphereNonAlloc({0.5f, 0, 0.5f}, 0.5f, out), 3);
  EXPECT_EQ(out[0], &a);
  EXPECT_EQ(out[1], &b);
  EXPECT_EQ(out[2], &c);
  Collider* one[1];
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0.5f, 0, 0.5f}, 0.5f, one), 1);
  // A box turned 45 degrees reaches the sphere with its corner; unturned it would not.
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({2.2f, 0, 0}, {0.4f, 0.4f, 0.4f}, out, engine::math::kIdentity), 0);
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({2.2f, 0, 0}, {0.4f, 0.4f, 0.4f}, out, engine::math::Euler(0, 45, 0)), 1);
  EXPECT_EQ(out[0], &b);
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {0.1f, 0.1f, 0.1f}, out, engine::math::kIdentity, 1 << 3), 0);
}

}  // namespace
}  // namespace physicstest
