// Scenes, survivors, finding objects, and component lookup.

#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Marker and Other have no common base below Component, so a lookup for one can never match the
// other.
class Marker : public Component {
 public:
  int destroyed = 0;
  void OnDestroy() override { ++destroyed; }
};
class Other : public Component {};

class SceneTest : public testsupport::EngineTest {};

TEST_F(SceneTest, LoadingASceneKeepsSurvivorsAndDestroysTheRest) {
  int built = 0;
  std::vector<std::string> loaded;
  // Registering only stores the builder. It runs when the scene is loaded, which is why built is
  // checked after LoadScene.
  E().RegisterScene("Battle", [&](Scene& s) {
    ++built;
    EXPECT_EQ(s.Name(), "Battle");
    GameObject::Create("arena");
  });
  E().sceneLoaded.Add([&](Scene& s) { loaded.push_back(s.Name()); });

  GameObject& boot = GameObject::Create("Boot");
  GameObject& child = GameObject::Create("LuaManager");
  child.GetTransform().SetParent(&boot.GetTransform());
  E().KeepOnSceneLoad(child);  // keeps its root
  // A Ref turns false once its object is destroyed, so it can be tested after the load. The plain
  // reference m cannot be used by then.
  Ref<GameObject> temp(GameObject::Create("temp"));
  Marker& m = temp->AddComponent<Marker>();
  (void)m;

  Step();
  EXPECT_TRUE(E().LoadScene("Battle"));  // outside a frame: at once
  EXPECT_EQ(built, 1);
  EXPECT_FALSE(temp);
  EXPECT_NE(GameObject::Find("Boot/LuaManager"), nullptr);
  EXPECT_NE(GameObject::Find("arena"), nullptr);
  EXPECT_EQ(E().ActiveScene().Name(), "Battle");
  // Only the child was named to be kept, yet its root moved to the survivor scene. The path
  // Boot/LuaManager still resolves because the two stay together.
  EXPECT_EQ(&boot.GetScene(), &E().SurvivorScene());
  EXPECT_EQ(loaded, std::vector<std::string>{"Battle"});

  testsupport::LogCapture log;
  // A name that was never registered gives false and a log entry.
  EXPECT_FALSE(E().LoadScene("Nowhere"));
  EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(SceneTest, ALoadRequestedDuringAFrameHappensAtItsEnd) {
  E().RegisterScene("Next", [](Scene&) {});
  // Asks for the load from inside Update, while the frame is still running over the old scene's
  // objects. Destroying them at once would pull the loader away under its own call.
  struct Loader : Component {
    void Update() override {
      Engine::Current().LoadScene("Next");
      stillHere = GameObject::Find("loader") != nullptr;
    }
    bool stillHere = false;
  };
  Loader& l = GameObject::Create("loader").AddComponent<Loader>();
  // The loader is gone after the step, so its fate is read through a Ref and not through l.
  Ref<Loader> ref(l);
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(E().ActiveScene().Name(), "Next");
}

TEST_F(SceneTest, FindByNamePathTagAndType) {
  GameObject& ui = GameObject::Create("UIRoot");
  GameObject& layer = GameObject::Create("LaunchLayer");
  layer.GetTransform().SetParent(&ui.GetTransform());
  GameObject& hidden = GameObject::Create("Hidden");
  hidden.GetTransform().SetParent(&ui.GetTransform());
  hidden.SetTag("MainCamera");
  hidden.AddComponent<Marker>();
  // Hidden carries the same tag as layer and the only Marker, so each lookup below shows whether
  // inactive objects are counted.
  hidden.SetActive(false);
  layer.SetTag("MainCamera");

  EXPECT_EQ(GameObject::Find("UIRoot/LaunchLayer"), &layer);
  EXPECT_EQ(GameObject::Find("/UIRoot/LaunchLayer"), &layer);
  EXPECT_EQ(GameObject::Find("LaunchLayer"), &layer);
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);             // inactive objects are not found
  EXPECT_EQ(ui.GetTransform().Find("Hidden"), &hidden.GetTransform());  // but children paths are
  EXPECT_EQ(GameObject::Find("UIRoot/Nope"), nullptr);
  // Hidden was tagged first, but being inactive it is passed over, and the list of tagged objects
  // holds layer alone.
  EXPECT_EQ(GameObject::FindWithTag("MainCamera"), &layer);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("MainCamera").size(), 1u);
  EXPECT_EQ(E().FindObjectOfType<Marker>(), nullptr);
  // The true argument lets inactive objects take part.
  EXPECT_NE(E().FindObjectOfType<Marker>(true), nullptr);
}

// The chain is a, then b, then c, with the Marker at the bottom and the Other in the middle.
// Switching off b therefore hides both components from a default search, upwards as well as
// downwards.
TEST_F(SceneTest, ComponentLookupOnSelfChildrenAndParents) {
  GameObject& a = GameObject::Create("a");
  GameObject& b = GameObject::Create("b");
  GameObject& c = GameObject::Create("c");
  b.GetTransform().SetParent(&a.GetTransform());
  c.GetTransform().SetParent(&b.GetTransform());
  Marker& mc = c.AddComponent<Marker>();
  Other& ob = b.AddComponent<Other>();

  EXPECT_EQ(a.GetComponent<Marker>(), nullptr);
  EXPECT_EQ(a.GetComponentInChildren<Marker>(), &mc);
  EXPECT_EQ(c.GetComponentInParent<Other>(), &ob);
  EXPECT_EQ(c.GetComponentInParent<Marker>(), &mc);  // self counts
  b.SetActive(false);  // b and c are now inactive in the hierarchy
  EXPECT_EQ(a.GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(a.GetComponentInChildren<Marker>(true), &mc);
  EXPECT_EQ(c.GetComponentInParent<Other>(), nullptr);
  EXPECT_EQ(c.GetComponentInParent<Other>(true), &ob);
  std::vector<Component*> all;
  // Asking for the base type Component matches whatever is attached, transforms included.
  a.GetComponentsInChildren<Component>(all, true);
  EXPECT_EQ(all.size(), 5u);  // three transforms, a marker and an other
}

}  // namespace
