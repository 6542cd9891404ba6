// World and local poses, re-parenting, paths and the turning helpers.

#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "support/MathExpect.h"

#include "support/EngineFixture.h"

using namespace engine;

namespace {

using testsupport::ExpectNear;

// Objects are created at the root, so local and world poses agree until a test sets a parent.
class TransformTest : public testsupport::EngineTest {
 protected:
  Transform& Make(const char* name) { return GameObject::Create(name).GetTransform(); }
};

TEST_F(TransformTest, WorldPoseComesFromTheParentChain) {
  Transform& p = Make("p");
  Transform& c = Make("c");
  c.SetParent(&p, false);
  p.SetPosition({10, 0, 0});
  p.SetRotation(math::Euler(0, 90, 0));
  p.SetLocalScale({2, 2, 2});
  // Scale, rotation, then translation: (0,0,1) doubles to (0,0,2), the 90 degree yaw turns it to
  // (2,0,0), and the parent's position makes it (12,0,0).
  c.SetLocalPosition({0, 0, 1});
  ExpectNear(c.Position(), {12, 0, 0});  // forward of the parent is +x, scaled by 2
  ExpectNear(c.Forward(), {1, 0, 0});
  ExpectNear(c.LossyScale(), {2, 2, 2});
  // The inverse path: the offset from the parent is (0,0,-4), which the yaw undone turns into
  // (4,0,0), and dividing by the scale of 2 leaves (2,0,0).
  c.SetPosition({10, 0, -4});
  ExpectNear(c.LocalPosition(), {2, 0, 0});
  ExpectNear(p.InverseTransformPoint(c.Position()), c.LocalPosition());
  uint64_t v = c.PoseVersion();
  p.Translate({0, 1, 0}, Space::World);
  EXPECT_NE(c.PoseVersion(), v);  // a parent's move changes the child's pose
  ExpectNear(c.Position(), {10, 1, -4});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
  Transform& p = Make("p");
  p.SetPosition({5, 0, 0});
  p.SetRotation(math::Euler(0, 180, 0));
  Transform& a = Make("a");
  a.SetPosition({1, 2, 3});
  a.SetParent(&p, true);
  ExpectNear(a.Position(), {1, 2, 3});
  // The world offset (-4,2,3) has x and z negated by undoing the half turn.
  ExpectNear(a.LocalPosition(), {4, 2, -3});
  Transform& b = Make("b");
  b.SetPosition({1, 2, 3});
  b.SetParent(&p, false);
  ExpectNear(b.LocalPosition(), {1, 2, 3});
  // Here the local numbers stay, so the half turn gives (-1,2,-3) and adding the parent's x of 5
  // gives (4,2,-3).
  ExpectNear(b.Position(), {4, 2, -3});
  // No cycles.
  EXPECT_FALSE(p.SetParent(&a));
  // The refused call leaves the parent as it was.
  EXPECT_EQ(p.Parent(), nullptr);
  // Back to the root keeps the world pose.
  a.SetParent(nullptr);
  ExpectNear(a.Position(), {1, 2, 3});
  EXPECT_EQ(a.Parent(), nullptr);
}

TEST_F(TransformTest, ChildrenInOrderAndPaths) {
  Transform& root = Make("ContentRoot");
  Transform& x = Make("m_LoadingDesc");
  Transform& y = Make("SliderBar");
  Transform& z = Make("Fill");
  x.SetParent(&root);
  y.SetParent(&root);
  z.SetParent(&y);
  EXPECT_EQ(root.ChildCount(), 2);
  EXPECT_EQ(root.GetChild(1), &y);
  EXPECT_EQ(root.GetChild(2), nullptr);
  EXPECT_EQ(root.Find("SliderBar/Fill"), &z);
  // An empty path segment matches no child; it is not skipped.
  EXPECT_EQ(root.Find("SliderBar//Fill"), nullptr);
  EXPECT_EQ(root.Find(""), nullptr);
  // Moving y to the front shifts x from index 0 to 1.
  y.SetAsFirstSibling();
  EXPECT_EQ(root.GetChild(0), &y);
  EXPECT_EQ(x.GetSiblingIndex(), 1);
}

TEST_F(TransformTest, LookAtTranslateAndRotate) {
  Transform& t = Make("t");
  t.SetPosition({0, 0, 0});
  t.LookAt(Vector3{3, 0, 3});
  ExpectNear(t.Forward(), math::Normalized(Vector3{1, 0, 1}));
  ExpectNear(t.Up(), {0, 1, 0});
  t.SetRotation(math::kIdentity);
  t.Rotate({0, 90, 0});
  // A positive yaw of 90 degrees carries +z to +x and +x to -z.
  ExpectNear(t.Forward(), {1, 0, 0});
  ExpectNear(t.Right(), {0, 0, -1});
  t.Translate({0, 0, 2});  // along its own forward
  ExpectNear(t.Position(), {2, 0, 0});
  t.Translate({0, 0, 2}, Space::World);
  ExpectNear(t.Position(), {2, 0, 2});
  t.LookAt(t.Position());  // no direction: unchanged
  ExpectNear(t.Forward(), {1, 0, 0});
}

}  // namespace
