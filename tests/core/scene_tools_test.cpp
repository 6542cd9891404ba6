/*
 * Runs scene lookups, builtin templates, the mixer switches and the renderer listing against a
 * real engine host. Objects are built in code, and files go into the test's temporary folder,
 * which a setting names as the builtin folder before anything is looked up. Several tests act
 * between a destroy request and the next Step, when the object still exists but must already count
 * as gone.
 */
#include <gtest/gtest.h>

#include "core/AudioMixerScript.h"
#include "core/GetRenders.h"
#include "core/SceneObjectTool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EngineObjectExtention.h"
#include "engine/scene/Transform.h"
#include "engine/storage/BuiltinResources.h"
#include "support/HostFixture.h"

using core::AudioMixerScript;
using core::GetRenders;
using core::SceneObjectTool;

using namespace engine;

namespace {

class SceneToolsTest : public testsupport::HostTest {
 protected:
  // Hangs the new object below the parent's transform; lookups by path and destruction of the
  // parent both reach it through that link.
  GameObject& Child(GameObject& parent, const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetParent(&parent.GetTransform());
    return go;
  }
};

TEST_F(SceneToolsTest, FindWalksOneChildPerName) {
  GameObject& root = GameObject::Create("Root");
  GameObject& a = Child(root, "A");
  GameObject& b = Child(a, "B");
  Child(root, "B");  // not a grandchild
  b.SetActive(false);  // inactive children are found too
  // columns: path, object found (null: nothing)
  std::pair<const char*, GameObject*> cases[] = {
      {"A/B", &b}, {"A", &a}, {"B/A", nullptr}, {"A/C", nullptr}, {"A//B", nullptr}, {"", nullptr}};
  // "B/A" finds nothing because the B directly below the root has no children. An empty segment
  // matches no name, so "A//B" is not read as "A/B".
  for (auto& [path, found] : cases) EXPECT_EQ(SceneObjectTool::Find(&root, path), found) << path;
  EXPECT_EQ(SceneObjectTool::Find(nullptr, "A"), nullptr);
  Object::Destroy(&root);
  // No Step has run since Destroy, so the reference is still usable and the null result comes from
  // the pending destruction.
  EXPECT_EQ(SceneObjectTool::Find(&root, "A"), nullptr) << "a destroyed parent";
}

TEST_F(SceneToolsTest, BuiltinResourcesAreLookedUpInsideTheirFolder) {
  E().MutableSettings().Set("builtin_resources_dir", (dir_.Path() / "builtin").string());
  dir_.Write("builtin/UI/Loading.json", "{}");
  // The name is given without its extension; the result is the path of the .json file inside the
  // folder set above.
  EXPECT_EQ(BuiltinResources::Locate("UI/Loading"), dir_.Path() / "builtin/UI/Loading.json");
  // columns: resource paths that find nothing
  for (const char* bad : {"UI/Missing", "../builtin/UI/Loading", "/etc/passwd", "UI\\Loading", "UI//Loading", ""}) {
    // "../builtin/UI/Loading" and "UI//Loading" would lead the file system to the file written
    // above, so they are turned down for their form and not because nothing is there.
    EXPECT_EQ(BuiltinResources::Locate(bad), std::nullopt) << bad;
    EXPECT_EQ(SceneObjectTool::Instantiate(bad), nullptr) << bad;
  }
  // "{}" has no name, so it is no template: found, but nothing is made.
  EXPECT_EQ(SceneObjectTool::Instantiate("UI/Loading"), nullptr);
}

TEST_F(SceneToolsTest, InstantiateMakesABuiltinTemplateThatSurvivesSceneLoads) {
  E().MutableSettings().Set("builtin_resources_dir", (dir_.Path() / "builtin").string());
  dir_.Write("builtin/UI/Root.json",
             R"({"name": "UIRoot", "children": [{"name": "LaunchLayer", "layer": 5}]})");
  GameObject* copy = SceneObjectTool::Instantiate("UI/Root");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "UIRoot");
  ASSERT_NE(SceneObjectTool::Find(copy, "LaunchLayer"), nullptr);
  EXPECT_EQ(SceneObjectTool::Find(copy, "LaunchLayer")->Layer(), 5);
  // Taken before the load because a Ref turns false once its object is gone, while the plain
  // pointer would dangle.
  Ref<GameObject> ref(copy);
  E().RegisterScene("Next", [](Scene&) {});
  E().LoadScene("Next");
  EXPECT_TRUE(ref) << "kept across scene loads";
}

TEST_F(SceneToolsTest, IsNullSeesDestroyedObjectsAtOnce) {
  GameObject& parent = GameObject::Create("P");
  GameObject& child = Child(parent, "C");
  auto& mixer = child.AddComponent<AudioMixerScript>();
  // The Ref is to a component on the child, so destroying the parent has to show through two
  // levels: parent to child, and child to component.
  Ref<AudioMixerScript> ref(mixer);
  EXPECT_FALSE(engine::EngineObjectExtention::IsNull(ref));
  EXPECT_TRUE(engine::EngineObjectExtention::IsNull(Ref<GameObject>()));
  Object::Destroy(&parent);
  EXPECT_TRUE(engine::EngineObjectExtention::IsNull(ref)) << "its parent's destruction was asked for";
  // Carries out the destruction that was only requested so far; the Ref must stay null across the
  // change from pending to freed.
  Step();
  EXPECT_TRUE(engine::EngineObjectExtention::IsNull(ref)) << "freed";
}

TEST_F(SceneToolsTest, AudioMixerScriptSwitchesTheExposedVolumes) {
  auto& script = GameObject::Create("Audio").AddComponent<AudioMixerScript>();
  script.mixer = std::make_shared<AudioMixer>("Master");
  script.mixer->ExposeParameter("BGMVolume", 0);
  script.mixer->ExposeParameter("AudioVolume", 0);
  // columns: switch, on, parameter, volume
  struct Case {
    // A member pointer lets one table drive both switches.
    void (AudioMixerScript::*set)(bool);
    bool on;
    const char* parameter;
    float volume;
  } cases[] = {{&AudioMixerScript::SetBGMOn, false, "BGMVolume", -80},
               {&AudioMixerScript::SetBGMOn, true, "BGMVolume", -2},
               {&AudioMixerScript::SetAudioOn, false, "AudioVolume", -80},
               {&AudioMixerScript::SetAudioOn, true, "AudioVolume", -2}};
  for (const Case& c : cases) {
    (script.*c.set)(c.on);
    // Starts at 1, a value no row expects, so GetFloat has to fill it in.
    float v = 1;
    ASSERT_TRUE(script.mixer->GetFloat(c.parameter, v));
    EXPECT_EQ(v, c.volume) << c.parameter << " " << c.on;
  }
  testsupport::LogCapture log;
  script.mixer.reset();
  // With the mixer reset, the switch must log the problem and return instead of reaching through a
  // null pointer.
  script.SetBGMOn(true);
  EXPECT_TRUE(log.Contains("has no mixer"));
}

TEST_F(SceneToolsTest, GetRendersListsEveryRendererAndRaisesItsOwnQueue) {
  // Both renderers get this one material, so the last check can tell a change to a renderer's own
  // copy from a change to the shared one.
  auto shared = std::make_shared<Material>("Standard", "Hull");
  GameObject& root = GameObject::Create("Tank");
  root.AddComponent<MeshRenderer>().SetSharedMaterial(shared);
  GameObject& fx = Child(root, "Smoke");
  fx.AddComponent<ParticleSystemRenderer>().SetSharedMaterial(shared);
  // Switched off before the listing, so the count of two shows that inactive children are
  // included.
  fx.SetActive(false);
  testsupport::LogCapture console;
  // Adding the component does the listing at once, with no Step, so the log capture has to be open
  // by now.
  root.AddComponent<GetRenders>();
  auto lines = console.Messages(LogType::Log);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with(" -- Tank Tank MeshRenderer")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with(" -- Smoke Smoke ParticleSystemRenderer")) << lines[1];
  EXPECT_EQ(root.GetComponent<MeshRenderer>()->GetMaterial()->RenderQueue(), 8000);
  EXPECT_EQ(fx.GetComponent<ParticleSystemRenderer>()->GetMaterial()->RenderQueue(), 8000);
  EXPECT_EQ(shared->RenderQueue(), Material::kDefaultRenderQueue) << "the shared material is untouched";
}

}  // namespace
