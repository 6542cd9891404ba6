// The component lifecycle across frames: creation, enable, start, frame calls, disable,
// destroy, and the rules for components added mid-frame or to inactive objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Shared by the recorders and the fixture. Entries read object.call@frame, so "a.Start@1" means
// that Start ran on object a while the frame count was 1.
std::vector<std::string> lifecycleJournal;

void Note(const Component& c, const char* what) {
  lifecycleJournal.push_back(c.GetGameObject().Name() + "." + what + "@" + std::to_string(Time::FrameCount()));
}

class LifecycleRecorder : public Component {
 public:
  void Awake() override { Note(*this, "Awake"); }
  void OnEnable() override { Note(*this, "OnEnable"); }
  void Start() override { Note(*this, "Start"); }
  void Update() override { Note(*this, "Update"); }
  void LateUpdate() override { Note(*this, "LateUpdate"); }
  void FixedUpdate() override { Note(*this, "FixedUpdate"); }
  void OnDisable() override { Note(*this, "OnDisable"); }
  void OnDestroy() override { Note(*this, "OnDestroy"); }
};

// Adds a LifecycleRecorder to a new object during its first Update.
class Spawner : public Component {
 public:
  // The child is created while a frame is running; the flag keeps later frames from creating
  // another.
  void Update() override {
    if (!spawned) GameObject::Create("child").AddComponent<LifecycleRecorder>();
    spawned = true;
  }
  bool spawned = false;
};

class LifecycleTest : public testsupport::EngineTest {
 protected:
  // The journal outlives a single test, and GoogleTest builds a new fixture for each one, so
  // clearing here gives every test an empty start.
  LifecycleTest() { lifecycleJournal.clear(); }
  // The lifecycleJournal without fixed steps, for tests about the frame calls.
  static std::vector<std::string> FrameCalls() {
    std::vector<std::string> out;
    for (const std::string& s : lifecycleJournal) {
      // Matches the whole word "FixedUpdate", so Update and LateUpdate entries stay in, in their
      // recorded order.
      if (s.find("FixedUpdate") == std::string::npos) out.push_back(s);
    }
    return out;
  }
};

TEST_F(LifecycleTest, OrderAcrossFrames) {
  frameTime_ = 0.02;  // one fixed step per frame
  Restart();
  GameObject& go = GameObject::Create("a");
  go.AddComponent<LifecycleRecorder>();
  Step(2);
  // Disabling calls OnDisable at once, still under frame count 2. Destroy only takes effect in the
  // following step, hence OnDestroy@3, and there is no second OnDisable because the component is
  // already disabled.
  go.GetComponent<LifecycleRecorder>()->SetEnabled(false);
  Object::Destroy(&go);
  Step();
  std::vector<std::string> expected = {
      "a.Awake@0",       "a.OnEnable@0",    "a.Start@1",      "a.Update@1",
      "a.LateUpdate@1",  "a.FixedUpdate@2", "a.Update@2",     "a.LateUpdate@2",
      "a.OnDisable@2",   "a.OnDestroy@3",
  };
  // Frame 1's fixed step runs before Start, so the component has none in frame 1.
  EXPECT_EQ(lifecycleJournal, expected);
}

// Awake and OnEnable run inside AddComponent, so they carry frame 1. Start waits for frame 2, and
// the child gets no Update or LateUpdate in the frame that created it.
TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  GameObject::Create("spawner").AddComponent<Spawner>();
  Step(3);
  std::vector<std::string> expected = {
      "child.Awake@1", "child.OnEnable@1", "child.Start@2",      "child.Update@2",
      "child.LateUpdate@2", "child.Update@3", "child.LateUpdate@3",
  };
  EXPECT_EQ(FrameCalls(), expected);
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
  GameObject& go = GameObject::Create("a");
  // Deactivation has to come before AddComponent, which on an active object calls Awake
  // immediately.
  go.SetActive(false);
  go.AddComponent<LifecycleRecorder>();
  Step(2);
  EXPECT_TRUE(lifecycleJournal.empty());
  // Two frames have passed, so Awake and OnEnable are recorded at 2 from within SetActive, and
  // Start follows in the next step at 3.
  go.SetActive(true);
  Step();
  std::vector<std::string> expected = {"a.Awake@2", "a.OnEnable@2", "a.Start@3", "a.Update@3", "a.LateUpdate@3"};
  EXPECT_EQ(FrameCalls(), expected);
}

TEST_F(LifecycleTest, DisabledComponentIsAwakeButStartsOnlyWhenEnabled) {
  GameObject& go = GameObject::Create("a");
  LifecycleRecorder& r = go.AddComponent<LifecycleRecorder>();
  r.SetEnabled(false);  // after Awake and OnEnable
  Step(2);
  // Compares the full journal, not FrameCalls, so a fixed step on the disabled component would
  // fail here too. Start is absent because the component was disabled before the first frame.
  EXPECT_EQ(lifecycleJournal, (std::vector<std::string>{"a.Awake@0", "a.OnEnable@0", "a.OnDisable@0"}));
  lifecycleJournal.clear();
  r.SetEnabled(true);
  Step();
  // Awake does not repeat: enabling gives OnEnable at once, and the Start still owed comes in
  // frame 3.
  EXPECT_EQ(FrameCalls(), (std::vector<std::string>{"a.OnEnable@2", "a.Start@3", "a.Update@3", "a.LateUpdate@3"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheChildrenAndReactivatingDoesNotStartAgain) {
  GameObject& parent = GameObject::Create("p");
  GameObject& child = GameObject::Create("c");
  child.GetTransform().SetParent(&parent.GetTransform());
  child.AddComponent<LifecycleRecorder>();
  // Lets the child start in frame 1 before the journal is cleared, so that a second Start later
  // would stand out.
  Step();
  lifecycleJournal.clear();
  parent.SetActive(false);
  // The child's own flag stays true; only its effective state follows the parent. That is why
  // reactivating the parent is enough to enable the child again.
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  Step();
  parent.SetActive(true);
  Step();
  EXPECT_EQ(FrameCalls(), (std::vector<std::string>{"c.OnDisable@1", "c.OnEnable@2", "c.Update@3", "c.LateUpdate@3"}));
}

TEST_F(LifecycleTest, ApplicationNotificationsReachLiveComponents) {
  struct Focus : Component {
    std::vector<std::string> seen;
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
  };
  Focus& f = GameObject::Create("f").AddComponent<Focus>();
  E().SetApplicationFocus(false);
  E().SetApplicationFocus(false);  // no change, no call
  E().SetApplicationPause(true);
  E().RequestQuit();
  // The quit request is already pending, so Run returns 0 without a frame, yet the component still
  // receives its quit notification.
  EXPECT_EQ(E().Run(), 0);  // quit before any frame
  EXPECT_EQ(f.seen, (std::vector<std::string>{"blur", "pause", "quit"}));
}

}  // namespace
