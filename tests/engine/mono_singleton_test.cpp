/*
 * Follows components that exist once per type and are reached through Instance(), which returns
 * the held one, adopts one already in the scene, or creates one under a shared "Boot" object.
 * Static counters in a test component record how often instances are set up and disposed of, and
 * counting objects by name shows that no duplicates appear. The later tests destroy the held
 * object in several ways and check that the next read replaces it, even before the frame has
 * ended.
 */
#include <gtest/gtest.h>

#include "engine/scene/MonoSingleton.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

namespace {

namespace game {
class SoundHub : public engine::MonoSingleton<SoundHub> {
 public:
  // These count over all instances, while initsOfThis tells whether one particular instance was
  // set up, and how often.
  static inline int inits = 0, disposes = 0;
  int initsOfThis = 0;

 protected:
  void Init() override {
    ++inits;
    ++initsOfThis;
  }

 public:
  void Dispose() override { ++disposes; }
};
}  // namespace game

class NoticeHub : public engine::MonoSingleton<NoticeHub> {};

class MonoSingletonTest : public testsupport::EngineTest {
 protected:
  // Static counters outlive a test, so they are cleared before each one.
  MonoSingletonTest() { game::SoundHub::inits = game::SoundHub::disposes = 0; }
  int CountNamed(const std::string& name) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    E().ForEachGameObject([&](engine::GameObject& go) { n += go.Name() == name; });
    return n;
  }
};

TEST_F(MonoSingletonTest, CreatesOneObjectNamedAfterTheTypeUnderOneBoot) {
  game::SoundHub* hub = game::SoundHub::Instance();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(game::SoundHub::Instance(), hub);
  EXPECT_EQ(game::SoundHub::inits, 1);
  EXPECT_EQ(hub->GetGameObject().Name(), "SoundHub") << "the class name without namespace";
  engine::Transform* boot = hub->GetTransform().Parent();
  ASSERT_NE(boot, nullptr);
  EXPECT_EQ(boot->GetGameObject().Name(), "Boot");
  EXPECT_EQ(boot->GetGameObject().Components().size(), 1u) << "Boot carries nothing but its transform";

  NoticeHub* notice = NoticeHub::Instance();
  EXPECT_EQ(notice->GetTransform().Parent(), boot) << "the same Boot";
  EXPECT_EQ(CountNamed("Boot"), 1);
  EXPECT_EQ(CountNamed("SoundHub"), 1);

  // Kept across scene loads.
  E().RegisterScene("Next", [](engine::Scene&) {});
  E().LoadScene("Next");
  EXPECT_EQ(game::SoundHub::Instance(), hub);
  EXPECT_EQ(game::SoundHub::inits, 1);
}

TEST_F(MonoSingletonTest, AComponentAlreadyInTheSceneIsTakenAsItIs) {
  engine::GameObject& holder = engine::GameObject::Create("AudioRoot");
  engine::GameObject& child = engine::GameObject::Create("Sound");
  // The parent is set before the component is added, so the hub sits on a child when it is set up.
  // Keeping it across loads then has to move the whole tree, which is why the scene of the root,
  // holder, is checked at the end.
  child.GetTransform().SetParent(&holder.GetTransform());
  auto& placed = child.AddComponent<game::SoundHub>();
  EXPECT_EQ(game::SoundHub::Instance(), &placed);
  EXPECT_EQ(placed.GetGameObject().Name(), "Sound");
  EXPECT_EQ(placed.GetTransform().Parent(), &holder.GetTransform()) << "keeps its name and place";
  EXPECT_EQ(CountNamed("Boot"), 0);
  EXPECT_EQ(game::SoundHub::inits, 1);
  EXPECT_EQ(&holder.GetScene(), &E().SurvivorScene()) << "kept across scene loads";
}

TEST_F(MonoSingletonTest, ASecondComponentIsKeptAndInitialisedButNotHeld) {
  game::SoundHub* first = game::SoundHub::Instance();
  auto& second = engine::GameObject::Create("Another").AddComponent<game::SoundHub>();
  // The shared counter would be 2 here, so the per-instance one is needed to show that the second
  // was set up once.
  EXPECT_EQ(second.initsOfThis, 1);
  EXPECT_EQ(&second.GetGameObject().GetScene(), &E().SurvivorScene());
  EXPECT_EQ(game::SoundHub::Instance(), first);
}

TEST_F(MonoSingletonTest, DestroySelfDisposesOnceAndTheNextReadMakesAFreshOne) {
  game::SoundHub* first = game::SoundHub::Instance();
  // The Ref turns false once its object is gone, so it can be tested after the step, when the raw
  // pointer must not be used.
  engine::Ref<engine::GameObject> firstObject(first->GetGameObject());
  first->DestroySelf();
  // Dispose has run by the time DestroySelf returns, though the object itself lasts until the
  // frame ends.
  EXPECT_EQ(game::SoundHub::disposes, 1);
  // In the same frame, the dying one does not count.
  game::SoundHub* second = game::SoundHub::Instance();
  EXPECT_NE(second, first);
  EXPECT_EQ(game::SoundHub::inits, 2);
  Step();
  EXPECT_FALSE(firstObject) << "destroyed at the end of the frame";
  EXPECT_EQ(game::SoundHub::Instance(), second);
  EXPECT_EQ(CountNamed("SoundHub"), 1);
}

TEST_F(MonoSingletonTest, AnObjectDestroyedByOtherMeansCountsAsAbsent) {
  game::SoundHub* first = game::SoundHub::Instance();
  engine::Object::DestroyImmediate(&first->GetGameObject());
  game::SoundHub* second = game::SoundHub::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(game::SoundHub::inits, 2);
  // Destroying the object directly does not go through Dispose; only DestroySelf is seen to call
  // it in these tests.
  EXPECT_EQ(game::SoundHub::disposes, 0);

  // Its Boot destroyed with it (at the end of the frame): a new Boot comes.
  engine::Object::Destroy(&second->GetTransform().Parent()->GetGameObject());
  // This read comes while the old Boot is marked but still present. A hub attached to that Boot
  // would die with it in Step, so the third needs a new one, and the single Boot counted below is
  // that one.
  game::SoundHub* third = game::SoundHub::Instance();
  Step();
  EXPECT_EQ(game::SoundHub::Instance(), third);
  EXPECT_EQ(CountNamed("Boot"), 1);
}

}  // namespace
