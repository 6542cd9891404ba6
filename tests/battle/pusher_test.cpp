// The pusher: a tank-like unit (a character controller on Player) shoves the blocking
// monsters ahead of its planned move by a third of it, and answers whether it met any and
// whether any of them could not give way.

#include <gtest/gtest.h>

#include <functional>

#include "BattleFixture.h"
#include "battle/units/PawnPusher.h"
#include "engine/physics/CharacterController.h"

namespace battletest {
namespace {

using battle::PawnPusher;

class Pusher : public BattleTest {
 protected:
  Pusher() {
    GameObject& tank = Place("Tank", {0, 1, 0}, Layer::Player);
    auto& cc = tank.AddComponent<engine::physics::CharacterController>();
    cc.SetRadius(0.5f);
    cc.SetHeight(2);
    tank_ = &tank;
  }
  // A monster 0.1 ahead of the tank's side at `z` across its way, blocking (TileWall in its
  // block mask) or not, movable or not.
  MonsterScript& Ahead(float x, float z, bool blocking, bool movable) {
    MonsterScript& m = Walker({x, 0, z}, ++id_, 0.5f, blocking ? Layer::StaticBlockLayer : 0);
    m.Init(movable, nullptr, blocking ? Layer::StaticBlockLayer : 0);
    return m;
  }
  GameObject* tank_ = nullptr;
  int id_ = 10;
};

// Columns: what stands around the tank; the planned motion; the answer; blocked; how far
// each monster moved along x.
TEST_F(Pusher, BlockingMonstersAheadAreShovedByAThirdAndAnyThatCannotMoveBlocks) {
  struct Row {
    const char* scene;
    std::function<std::vector<MonsterScript*>()> make;
    Vector3 motion;
    bool pushed, blocked;
    std::vector<float> moved;
  };
  const Vector3 ahead(0.3f, 0, 0);
  const Row rows[] = {
      {"one movable", [this] { return std::vector{&Ahead(1.1f, 0, true, true)}; }, ahead, true, false, {0.1f}},
      {"one stuck", [this] { return std::vector{&Ahead(1.1f, 0, true, false)}; }, ahead, true, true, {0}},
      {"not blocking", [this] { return std::vector{&Ahead(1.1f, 0, false, true)}; }, ahead, false, false, {0}},
      {"no motion", [this] { return std::vector{&Ahead(1.1f, 0, true, true)}; }, Vector3(0), false, false, {0}},
      // Touching the tank, so that the sweep meets them where they stand.
      {"right beside", [this] { return std::vector{&Ahead(0, 0.9f, true, true)}; }, ahead, false, false, {0}},
      {"behind", [this] { return std::vector{&Ahead(-0.9f, 0, true, true)}; }, ahead, false, false, {0}},
      {"ahead of a move back", [this] { return std::vector{&Ahead(-1.1f, 0, true, true)}; }, -ahead, true,
       false, {-0.1f}},
      {"two movable", [this] { return std::vector{&Ahead(1.1f, 0.6f, true, true), &Ahead(1.1f, -0.6f, true, true)}; },
       ahead, true, false, {0.1f, 0.1f}},
      {"one movable, one stuck",
       [this] { return std::vector{&Ahead(1.1f, 0.6f, true, true), &Ahead(1.1f, -0.6f, true, false)}; }, ahead,
       true, true, {0.1f, 0}},
      // Two that cannot move still block: the answer is not toggled back by the second.
      {"two stuck",
       [this] { return std::vector{&Ahead(1.1f, 0.6f, true, false), &Ahead(1.1f, -0.6f, true, false)}; }, ahead,
       true, true, {0, 0}},
      {"three stuck",
       [this] {
         Wall({2.15f, 1, 0}, {0.1f, 2, 6});  // right behind the third
         return std::vector{&Ahead(1.1f, 0.6f, true, false), &Ahead(1.1f, -0.6f, true, false),
                            &Ahead(1.6f, 0, true, true)};
       },
       Vector3(0.6f, 0, 0), true, true, {0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.scene);
    std::vector<MonsterScript*> monsters = r.make();
    std::vector<float> before;
    for (MonsterScript* m : monsters) before.push_back(m->GetTransform().Position().x);
    PawnPusher pusher(tank_);
    bool blocked = !r.blocked;
    EXPECT_EQ(pusher.TryPush(tank_->GetTransform().Position(), r.motion, blocked), r.pushed);
    EXPECT_EQ(blocked, r.blocked);
    ASSERT_EQ(monsters.size(), r.moved.size());
    for (size_t i = 0; i < monsters.size(); ++i) {
      EXPECT_NEAR(monsters[i]->GetTransform().Position().x - before[i], r.moved[i], 1e-5f) << i;
    }
    for (MonsterScript* m : monsters) Object::DestroyImmediate(&m->GetGameObject());
    for (GameObject* wall = GameObject::Find("Wall"); wall; wall = GameObject::Find("Wall")) Object::DestroyImmediate(wall);
  }
}

TEST_F(Pusher, APusherTakesItsUnitsCapsuleSkipsItselfAndAnswersNothingWithout) {
  // A monster with a pusher of its own, its capsule collider as the shape.
  MonsterScript& self = Ahead(0, 3, true, true);
  MonsterScript& other = Ahead(1.1f, 3, true, true);
  PawnPusher pusher(&self.GetGameObject());
  bool blocked = true;
  EXPECT_TRUE(pusher.TryPush(self.GetTransform().Position(), {0.3f, 0, 0}, blocked));
  EXPECT_FALSE(blocked);
  EXPECT_NEAR(self.GetTransform().Position().x, 0, 1e-6f) << "not pushed by its own sweep";
  EXPECT_NEAR(other.GetTransform().Position().x, 1.2f, 1e-5f);
  // The position asked about, not the unit's own: from far away nothing is ahead.
  EXPECT_FALSE(pusher.TryPush({0, 1, -20}, {0.3f, 0, 0}, blocked));
  // A unit without either capsule, and a disposed pusher, push nothing.
  PawnPusher bare(&Place("Bare", {0, 1, 3}, 0));
  EXPECT_FALSE(bare.TryPush({0, 1, 3}, {0.3f, 0, 0}, blocked));
  pusher.Dispose();
  EXPECT_FALSE(pusher.TryPush(self.GetTransform().Position(), {0.3f, 0, 0}, blocked));
  EXPECT_FALSE(blocked);
  EXPECT_NEAR(other.GetTransform().Position().x, 1.2f, 1e-5f);
}

TEST_F(Pusher, AMonsterWithTwoCollidersOnItsObjectIsPushedOnce) {
  MonsterScript& m = Ahead(1.1f, 0, true, true);
  auto& second = m.GetGameObject().AddComponent<engine::physics::SphereCollider>();
  second.SetRadius(0.5f);
  PawnPusher pusher(tank_);
  bool blocked = true;
  EXPECT_TRUE(pusher.TryPush(tank_->GetTransform().Position(), {0.3f, 0, 0}, blocked));
  EXPECT_FALSE(blocked);
  EXPECT_NEAR(m.GetTransform().Position().x, 1.2f, 1e-5f);
}

}  // namespace
}  // namespace battletest
