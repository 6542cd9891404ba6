// The battle-shaped queries (RaycastTool), the hit-buffer pool and the child search.

#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/framework/FindChildTool.h"
#include "battle/framework/RaycastHitPool.h"
#include "battle/framework/RaycastTool.h"
#include "engine/physics/HitBuffers.h"
#include "engine/physics/Physics.h"

namespace battletest {
namespace {

using battle::FindChildTool;
using battle::RaycastHitPool;
using battle::RaycastTool;
using engine::Transform;

class ToolsTest : public BattleTest {};

TEST_F(ToolsTest, CheckHitFromToCastsAFlatRayAtHalfAUnitBetweenTheGroundPoints) {
  // A low wall from y 0 to 1 across x = 5, and a high one from y 2 to 4 across x = -5.
  Wall({5, 0.5f, 0}, {1, 1, 10});
  Wall({-5, 3, 0}, {1, 2, 10});
  const int walls = Mask({Layer::TileWall});
  // Columns: from, to, hit.
  struct Case {
    const char* what;
    Vector3 from, to;
    bool hit;
  } cases[] = {
      {"across the low wall", {0, 0, 0}, {10, 0, 0}, true},
      {"from high up, still at 0.5", {0, 5, 0}, {10, 9, 0}, true},
      {"short of the wall", {0, 0, 0}, {4, 0, 0}, false},
      {"under the high wall", {0, 3, 0}, {-10, 3, 0}, false},
      {"the same x and z: no length", {5, 0, 0}, {5, 3, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(RaycastTool::CheckHitFromTo(c.from, c.to, walls), c.hit) << c.what;
  EXPECT_FALSE(RaycastTool::CheckHitFromTo({0, 0, 0}, {10, 0, 0}, Mask({Layer::Monster}))) << "another mask";
  EXPECT_TRUE(RaycastTool::CheckHitDirection({0, 3, 0}, {-1, 0, 0}, 6, walls));
  EXPECT_FALSE(RaycastTool::CheckHitDirection({0, 3, 0}, {-1, 0, 0}, 4, walls));
}

TEST_F(ToolsTest, CapsuleCastSweepsTheCollidersOwnCapsuleUprightAndScaled) {
  // A unit node scaled by 2 on every axis and tipped over: its capsule (radius 0.5, height
  // 3, centre offset (0, 1, 0)) sweeps upright with radius 1 and half length 3 - 1 = 2,
  // about node position + (0, 1, 0).
  GameObject& unit = Place("Unit", {0, 0, 0}, Layer::Monster);
  unit.GetTransform().SetLocalScale({2, 2, 2});
  unit.GetTransform().SetEulerAngles({90, 0, 0});
  auto& capsule = unit.AddComponent<engine::physics::CapsuleCollider>();
  capsule.SetRadius(0.5f);
  capsule.SetHeight(3);
  capsule.SetCenter({0, 1, 0});
  capsule.SetEnabled(false);  // its own shape is not in the way of the sweep
  // A thin plank 5 ahead along +x, from y = 3.95 upward: the capsule's top sphere
  // (centre y 1 + 2 = 3, radius 1) reaches y 4, so it meets the plank.
  Wall({5.05f, 10, 0}, {0.1f, 12.1f, 4});
  engine::physics::RaycastHit hit;
  ASSERT_TRUE(RaycastTool::CapsuleCastHit(capsule, {1, 0, 0}, 10, Mask({Layer::TileWall}), hit));
  EXPECT_GT(hit.distance, 4.0f - 1.0f) << "the radius is 1, not 0.5";
  EXPECT_LT(hit.distance, 5.0f);
  EXPECT_TRUE(RaycastTool::CapsuleCast(capsule, {1, 0, 0}, 10, Mask({Layer::TileWall})));
  EXPECT_FALSE(RaycastTool::CapsuleCast(capsule, {1, 0, 0}, 2, Mask({Layer::TileWall}))) << "too short";
  // Lowered by 0.1, its top reaches only 3.9: it passes under the plank.
  unit.GetTransform().SetPosition({0, -0.1f, 0});
  EXPECT_FALSE(RaycastTool::CapsuleCast(capsule, {1, 0, 0}, 10, Mask({Layer::TileWall})));
  // Shorter than its two caps, a capsule is a sphere: of radius 1 about its centre at
  // y 0.9 (1 above the node), reaching 1.9; not a segment turned inside out, which would
  // reach 2.4.
  capsule.SetHeight(0.5f);
  Wall({5.05f, 2.5f + 0.05f, 0}, {0.1f, 1, 4});  // from y 2.05 up
  EXPECT_FALSE(RaycastTool::CapsuleCast(capsule, {1, 0, 0}, 10, Mask({Layer::TileWall})));
  unit.GetTransform().SetPosition({0, 0.2f, 0});  // now reaching 2.2
  EXPECT_TRUE(RaycastTool::CapsuleCast(capsule, {1, 0, 0}, 10, Mask({Layer::TileWall})));
}

TEST_F(ToolsTest, BoxCastSweepsTheCollidersBoxTurnedAndScaled) {
  GameObject& crate = Place("Crate", {0, 0, 0}, Layer::Scene);
  crate.GetTransform().SetLocalScale({1, 1, 4});
  crate.GetTransform().SetEulerAngles({0, 90, 0});  // its long z axis along world x
  auto& box = crate.AddComponent<engine::physics::BoxCollider>();
  box.SetSize({1, 1, 1});
  box.SetEnabled(false);
  Wall({0, 0, 3}, {10, 1, 0.2f});  // 3 ahead along +z
  // Turned, the box is 1 deep along z: it meets the wall after 3 - 0.1 - 0.5 = 2.4.
  EXPECT_TRUE(RaycastTool::BoxCast(box, {0, 0, 1}, 2.5f, Mask({Layer::TileWall})));
  EXPECT_FALSE(RaycastTool::BoxCast(box, {0, 0, 1}, 2.3f, Mask({Layer::TileWall})));
}

TEST_F(ToolsTest, FindChildTriesTheDirectChildrenBeforeAnyGrandchildAndTheEarlierSubtreeFirst) {
  GameObject& root = GameObject::Create("Root");
  auto child = [](GameObject& parent, const char* name) -> GameObject& {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetParent(&parent.GetTransform());
    return go;
  };
  GameObject& a = child(root, "A");
  GameObject& aGun = child(a, "Gun");        // deep in the first subtree
  GameObject& aDeep = child(aGun, "Muzzle");
  GameObject& b = child(root, "B");
  GameObject& bMuzzle = child(b, "Muzzle");  // in the second subtree, one level higher
  GameObject& gun = child(root, "Gun");      // a direct child, after A
  GameObject& named = child(root, "Root");   // a child named like the node searched from
  // Columns: name searched, node expected (null: none).
  struct Case {
    const char* name;
    GameObject* found;
  } cases[] = {
      {"Gun", &gun},              // a direct child beats A/Gun
      {"Muzzle", &aDeep},         // the first subtree in child order wins, however deep
      {"B/Muzzle", &bMuzzle},     // a path from a direct child
      {"Gun/Muzzle", &aDeep},     // root has Gun but Gun has no Muzzle: A's Gun/Muzzle
      {"Root", &named},           // the child, not the node searched from
      {"Nowhere", nullptr},
  };
  for (const Case& c : cases) {
    Transform* t = FindChildTool::FindChild(&root.GetTransform(), c.name);
    EXPECT_EQ(t ? &t->GetGameObject() : nullptr, c.found) << c.name;
  }
  EXPECT_EQ(FindChildTool::FindChild(&a.GetTransform(), "A"), nullptr) << "never the node itself";
  EXPECT_EQ(FindChildTool::FindChild(nullptr, "A"), nullptr);
  auto& pawn = bMuzzle.AddComponent<PawnScript>();
  EXPECT_EQ(FindChildTool::FindChild<PawnScript>(&b.GetTransform(), "Muzzle"), &pawn);
  EXPECT_EQ(FindChildTool::FindChild<PawnScript>(&root.GetTransform(), "Muzzle"), nullptr) << "A's Muzzle has none";
}

TEST_F(ToolsTest, HitBuffersComeBackFirstInFirstOut) {
  EXPECT_EQ(RaycastHitPool::Count(), 0);
  auto first = RaycastHitPool::GetRaycastHitBuff();
  auto second = RaycastHitPool::GetRaycastHitBuff();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second) << "an empty queue makes a new buffer each time";
  EXPECT_EQ(first->Length(), 20);
  (*first)[0].distance = 42;
  RaycastHitPool::RecycleRaycastHit(first);
  RaycastHitPool::RecycleRaycastHit(second);
  EXPECT_EQ(RaycastHitPool::Count(), 2);
  auto again = RaycastHitPool::GetRaycastHitBuff();
  EXPECT_EQ(again, first) << "the one returned first";
  EXPECT_EQ((*again)[0].distance, 42) << "not cleared";
  EXPECT_EQ(RaycastHitPool::GetRaycastHitBuff(), second);
  // Past the ring's first size, the order still holds.
  std::vector<std::shared_ptr<engine::physics::RaycastHitBuffer>> many;
  for (int i = 0; i < 20; ++i) many.push_back(RaycastHitPool::GetRaycastHitBuff());
  RaycastHitPool::GetRaycastHitBuff();  // taken and dropped: never comes back
  for (auto& b : many) RaycastHitPool::RecycleRaycastHit(b);
  for (auto& b : many) EXPECT_EQ(RaycastHitPool::GetRaycastHitBuff(), b);
  EXPECT_EQ(RaycastHitPool::Count(), 0);
  RaycastHitPool::RecycleRaycastHit(nullptr);
  EXPECT_EQ(RaycastHitPool::Count(), 0);
}

}  // namespace
}  // namespace battletest
