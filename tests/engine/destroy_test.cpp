// Destroyed objects read as null and never dangle; their pending work stops.

#include <gtest/gtest.h>

#include "engine/core/NamedCalls.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Carries both kinds of pending work, a call by name and a coroutine, so the tests can see each
// stop with its component.
class Ticker : public Component {
 public:
  int ticks = 0;
  int resumes = 0;
  const NamedCalls* Calls() const override {
    static const NamedCalls calls = NamedCalls().Add("Tick", &Ticker::Tick);
    return &calls;
  }
  void Tick() { ++ticks; }
  // Never finishes by itself and touches the component through this on each resume, so it must be
  // stopped before the component is freed.
  Sequence Loop() {
    while (true) {
      co_await NextFrame{};
      ++resumes;
    }
  }
};

class DestroyTest : public testsupport::EngineTest {};

TEST_F(DestroyTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  GameObject& go = GameObject::Create("a");
  Ref<GameObject> ref(go);
  // Held separately to show that the transform goes away together with its object.
  Ref<Transform> t(go.GetTransform());
  Object::Destroy(&go);
  EXPECT_TRUE(ref);  // still there until the frame ends
  EXPECT_TRUE(go.IsDestroying());
  Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(t);
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(DestroyTest, StaleHandlesStayNullWhenTheSlotIsReused) {
  GameObject& a = GameObject::Create("a");
  Ref<GameObject> old(a);
  Object::DestroyImmediate(&a);
  // The freed slot is reused first; the old handle must not see the newcomer.
  GameObject& b = GameObject::Create("b");
  // Equal indices prove that the slot really was reused, so a handle must compare more than the
  // index to read as null.
  EXPECT_EQ(old.Id().index, Ref<GameObject>(b).Id().index);
  EXPECT_FALSE(old);
  EXPECT_EQ(Ref<GameObject>(b).Get(), &b);
}

TEST_F(DestroyTest, DestroyingAParentDestroysItsChildrenAndStopsTheirWork) {
  GameObject& parent = GameObject::Create("p");
  GameObject& child = GameObject::Create("c");
  child.GetTransform().SetParent(&parent.GetTransform());
  Ticker& t = child.AddComponent<Ticker>();
  // Zero delay and zero interval keep a call pending at all times while the parent is destroyed.
  t.InvokeRepeating("Tick", 0.0f, 0.0f);
  t.StartCoroutine(t.Loop());
  Step(2);
  EXPECT_GT(t.ticks, 0);
  Ref<Ticker> ref(t);
  // Taken while both objects still live; creating anything between here and the check would upset
  // the difference of 5.
  size_t before = Object::LiveCount();
  Object::Destroy(&parent);
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(E().Sequences().RunningCount(), 0u);
  EXPECT_EQ(Object::LiveCount(), before - 5);  // two objects, two transforms, one ticker
  Step(3);  // the repeating call and the sequence must not touch freed memory
  EXPECT_EQ(E().GameObjectCount(), 0u);
}

TEST_F(DestroyTest, DestroyingOneComponentKeepsTheObject) {
  GameObject& go = GameObject::Create("a");
  Ticker& t = go.AddComponent<Ticker>();
  Ref<Ticker> ref(t);
  Object::Destroy(&t);
  Step();
  EXPECT_FALSE(ref);
  // The object must also drop the component from its own list, not just let the handle go null.
  EXPECT_EQ(go.GetComponent<Ticker>(), nullptr);
  EXPECT_EQ(E().GameObjectCount(), 1u);
}

TEST_F(DestroyTest, DelayedDestroyWaitsGameSeconds) {
  GameObject& go = GameObject::Create("a");
  Ref<GameObject> ref(go);
  Object::Destroy(&go, 0.5f);  // 30 frames of 1/60 s
  // 29 frames are about 0.483 s; the next one reaches 0.5 s and the object goes.
  Step(29);
  EXPECT_TRUE(ref);
  Step();
  EXPECT_FALSE(ref);
}

TEST_F(DestroyTest, TransformCannotBeDestroyedAlone) {
  testsupport::LogCapture log;
  GameObject& go = GameObject::Create("a");
  // An object relies on its transform, so the request is refused with a log message and the object
  // stays.
  Object::DestroyImmediate(&go.GetTransform());
  EXPECT_TRUE(log.Contains("cannot be destroyed on its own"));
  EXPECT_EQ(E().GameObjectCount(), 1u);
}

TEST_F(DestroyTest, TearingDownTheEngineFreesEverything) {
  size_t before = Object::LiveCount();
  // Ten objects, each with a transform and a ticker, add 30 live objects that the teardown has to
  // free.
  for (int i = 0; i < 10; ++i) GameObject::Create("x").AddComponent<Ticker>();
  Step();
  // Destroys the engine while the objects are still in the scene, with no Destroy call for them
  // beforehand.
  engine_.reset();
  EXPECT_EQ(Object::LiveCount(), before);
  Restart();
}

}  // namespace
