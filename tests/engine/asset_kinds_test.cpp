/*
 * Checks how object templates are validated and instantiated, how sprite atlases load from a
 * bundle, and how atlas requests reach a listener. The template tests register a probe component,
 * build objects from JSON with Instantiate, then compare the finished fields with copies the
 * probes took in Awake. The atlas tests pack a small bundle in memory, or hand an atlas to the
 * manager through a callback kept by the listener. Refused content shows up either as a failed
 * Status or as a message in the captured log.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SpriteAtlasManager.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"
#include "support/BundleFiles.h"
#include "support/EngineFixture.h"

namespace {

using nlohmann::json;

// A component that templates can make: registered with a few fields of different kinds.
class TemplateProbe final : public engine::Component {
 public:
  // Templates refer to the class by this string under "type", so it has to match the spelling in
  // the JSON below.
  static constexpr const char* kScriptName = "TemplateProbe";
  int Count = 0;
  float Speed = 0;
  std::string Label;
  engine::Vector3 Offset{0.0f};
  engine::Color Tint;
  // Starting at -1 keeps "Awake never ran" apart from both the default Count of 0 and the 7 the
  // template sets.
  int countAtAwake = -1;  // what Awake saw: fields are set before it
  void Awake() override { countAtAwake = Count; }

  // The strings given here are the keys a template may use under "fields". countAtAwake is not
  // bound, so only Awake can change it.
  static void Bind(engine::reflect::ClassBuilder<TemplateProbe>& c) {
    c.Base<engine::Component>();
    c.Field("Count", &TemplateProbe::Count);
    c.Field("Speed", &TemplateProbe::Speed);
    c.Field("Label", &TemplateProbe::Label);
    c.Field("Offset", &TemplateProbe::Offset);
    c.Field("Tint", &TemplateProbe::Tint);
  }
};

// A component whose fields name other objects of its template.
class AimProbe final : public engine::Component {
 public:
  static constexpr const char* kScriptName = "AimProbe";
  engine::Ref<engine::GameObject> Target;
  engine::Ref<engine::GameObject> Spare;
  // Typed as a component rather than an object: the template still names an object by path, and
  // the reference resolves to the collider on it.
  engine::Ref<engine::physics::Collider> Body;
  int Count = 0;
  engine::GameObject* targetAtAwake = nullptr;  // what Awake saw
  void Awake() override { targetAtAwake = Target.Get(); }

  static void Bind(engine::reflect::ClassBuilder<AimProbe>& c) {
    c.Base<engine::Component>();
    c.Field("Target", &AimProbe::Target);
    c.Field("Spare", &AimProbe::Spare);
    c.Field("Body", &AimProbe::Body);
    c.Field("Count", &AimProbe::Count);
  }
};

class AssetKindsTest : public testsupport::EngineTest {
 protected:
  // Each test gets a new fixture, and with it a new capture, so the messages looked for come from
  // that test's own templates and bundles.
  testsupport::LogCapture log_;
};

TEST_F(AssetKindsTest, TemplateBuildsItsObjectTreeWithComponentsAndFields) {
  engine::reflect::Register<TemplateProbe>();
  engine::ObjectTemplate t("Assets/AssetsPackage/UI/Launch.prefab", json::parse(R"({
    "name": "UILaunch", "layer": 5, "tag": "UI",
    "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
    "components": [{"type": "TemplateProbe",
                    "fields": {"Count": 7, "Speed": 2.5, "Label": "hull", "Offset": [0, 1, 0], "Tint": [1, 0, 0, 0.5]}}],
    "children": [
      {"name": "ContentRoot", "children": [{"name": "SliderBar", "active": false}]},
      {"name": "Background", "components": [{"type": "NoSuchScript"},
                                            {"type": "TemplateProbe", "fields": {"Count": "many", "Nope": 1}}]}
    ]})"));
  // Validation looks at shape only: this tree passes although it names an unregistered class,
  // gives a string for the int Count and sets an unknown field. Those surface during Instantiate.
  engine::Status valid = engine::ObjectTemplate::Validate(t.Tree());
  ASSERT_TRUE(valid) << valid.Error();
  engine::GameObject* root = engine::Instantiate(t);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name(), "UILaunch");
  EXPECT_EQ(root->Layer(), 5);
  EXPECT_EQ(root->Tag(), "UI");
  EXPECT_EQ(root->GetTransform().Position(), (engine::Vector3{1, 2, 3}));
  EXPECT_TRUE(root->ActiveInHierarchy());
  auto* probe = root->GetComponent<TemplateProbe>();
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->Count, 7);
  EXPECT_EQ(probe->countAtAwake, 7) << "fields are set before the component wakes";
  EXPECT_FLOAT_EQ(probe->Speed, 2.5f);
  EXPECT_EQ(probe->Label, "hull");
  EXPECT_EQ(probe->Offset, (engine::Vector3{0, 1, 0}));
  EXPECT_EQ(probe->Tint, (engine::Color{1, 0, 0, 0.5f}));
  engine::GameObject* content = engine::GameObject::Find("UILaunch/ContentRoot");
  ASSERT_TRUE(content);
  // SliderBar is reached through its parent and asked for its own flag, which "active": false
  // cleared. The root has no such key and comes out active.
  ASSERT_EQ(content->GetTransform().Children().size(), 1u);
  EXPECT_FALSE(content->GetTransform().Children()[0]->GetGameObject().ActiveSelf());
  // What cannot be made is reported and left out; the rest stands.
  engine::GameObject* background = engine::GameObject::Find("UILaunch/Background");
  ASSERT_TRUE(background && background->GetComponent<TemplateProbe>());
  // "many" does not fit an int, so Count keeps its default of 0. The probe exists even though the
  // component listed before it was left out.
  EXPECT_EQ(background->GetComponent<TemplateProbe>()->Count, 0);
  EXPECT_TRUE(log_.Contains("component 'NoSuchScript' on 'Background' left out: no class of that name is registered"));
  EXPECT_TRUE(log_.Contains("field 'Count' of TemplateProbe"));
  EXPECT_TRUE(log_.Contains("Nope"));
}

// Object references are written as {"object": path}. Resolving them before any Awake means the
// whole tree, children included, has to exist before the first component wakes.
TEST_F(AssetKindsTest, TemplateFieldsNameObjectsOfTheirOwnTreeBeforeAnyWakes) {
  engine::reflect::Register<AimProbe>();
  engine::ObjectTemplate t("Battle/Tank.prefab", json::parse(R"({
    "name": "Tank",
    "components": [{"type": "AimProbe", "fields": {"Target": {"object": "Turret/Gun/Muzzle"}, "Spare": {"object": ""},
                                                   "Body": {"object": "Turret/Gun"}}}],
    "children": [
      {"name": "Turret", "children": [{"name": "Gun", "components": [{"type": "Engine.SphereCollider"}],
                                       "children": [{"name": "Muzzle", "active": false}]}]},
      {"name": "Wheel", "components": [{"type": "AimProbe",
                                        "fields": {"Target": {"object": "Turret"}, "Spare": {"object": "Turret/Nope"},
                                                   "Count": {"object": "Turret"}, "Body": {"object": "Turret"}}}]}
    ]})"));
  ASSERT_TRUE(engine::ObjectTemplate::Validate(t.Tree()));
  engine::GameObject* a = engine::Instantiate(t);
  // A second instance of the same template shows that references resolve within each copy: Spare
  // in b must be b, not a.
  engine::GameObject* b = engine::Instantiate(t);
  ASSERT_TRUE(a && b);
  auto* probe = a->GetComponent<AimProbe>();
  engine::GameObject* muzzle = &a->GetTransform().Find("Turret/Gun/Muzzle")->GetGameObject();
  EXPECT_EQ(probe->Target.Get(), muzzle) << "a path below the root, an inactive object too";
  EXPECT_EQ(probe->targetAtAwake, muzzle) << "set before the component wakes";
  EXPECT_EQ(probe->Spare.Get(), a) << "the empty path is the root";
  EXPECT_EQ(b->GetComponent<AimProbe>()->Spare.Get(), b) << "each instance names its own objects";
  EXPECT_EQ(probe->Body.Get(), a->GetTransform().Find("Turret/Gun")->GetGameObject().GetComponent<engine::physics::Collider>())
      << "a field of a component type takes that object's component";
  // Wheel and Turret are siblings, so "Turret" could not be found if the path were taken from
  // Wheel, the object that owns the field.
  auto* wheel = a->GetTransform().Find("Wheel")->GetGameObject().GetComponent<AimProbe>();
  EXPECT_EQ(wheel->Target.Get(), &a->GetTransform().Find("Turret")->GetGameObject()) << "paths start at the root";
  EXPECT_EQ(wheel->Spare.Get(), nullptr);
  EXPECT_TRUE(log_.Contains("field 'Spare' names \"Turret/Nope\", which is no object of the template"));
  EXPECT_EQ(wheel->Count, 0);
  EXPECT_TRUE(log_.Contains("field 'Count' of AimProbe")) << "a field that holds no object refuses one";
  // Turret has no collider itself, though its child Gun does. The field stays null because only
  // the named object is searched.
  EXPECT_EQ(wheel->Body.Get(), nullptr);
  EXPECT_TRUE(log_.Contains("field 'Body' of AimProbe")) << "an object without such a component is refused";
}

// Columns: template, what is wrong with it. Templates nested a hundred thousand levels
// deep (in objects, or in a field's value) are refused rather than walked.
TEST_F(AssetKindsTest, TemplateShapeIsCheckedOnDecoding) {
  std::string deepObjects, deepField = R"({"name": "A", "components": [{"type": "T", "fields": {"f": )";
  // Every pass opens one object and one array, and the loop after the leaf closes both with "]}",
  // so the text stays well-formed JSON and can fail only on its depth.
  for (int i = 0; i < 100000; ++i) deepObjects += R"({"name": "n", "children": [)";
  deepObjects += R"({"name": "leaf"})";
  for (int i = 0; i < 100000; ++i) deepObjects += "]}";
  // The closing run ends, in order, the fields, the component, the components array and the root
  // object opened at the start of deepField.
  deepField += std::string(100000, '[') + std::string(100000, ']') + "}}]}";
  struct Row {
    std::string json;
    // A part of the expected error text, enough to show that the row was refused for its own
    // reason and not for another.
    const char* why;
  } rows[] = {
      {R"({"children": []})", "\"name\""},
      {R"({"name": "A", "layer": 40})", "\"layer\""},
      {R"({"name": "A", "transform": {"position": [1, 2]}})", "three numbers"},
      {R"({"name": "A", "components": [{"fields": {}}]})", "\"type\""},
      {R"({"name": "A", "children": [{"name": 3}]})", "\"name\""},
      {deepObjects, "objects nest deeper than 256 levels"},
      {deepField, "template/A: the fields of component 'T' nest deeper than 32 levels"},
  };
  for (const Row& r : rows) {
    engine::Status valid = engine::ObjectTemplate::Validate(json::parse(r.json));
    // Only the first 80 characters are printed, since deepObjects runs to about 2.9 million:
    // 100000 times 27 to open and 2 to close.
    EXPECT_FALSE(valid) << r.json.substr(0, 80);
    EXPECT_NE(valid.Error().find(r.why), std::string::npos) << r.json.substr(0, 80) << " gave: " << valid.Error().substr(0, 200);
  }
}

// The texture is named relative to the atlas: "A.png" in UI/A.spriteatlas means UI/A.png. A rect
// is x, y, width, height, so [1, 0, 4, 4] ends at 1 + 4 = 5, past the 4-pixel edge, while [0, 0,
// 4, 4] just fits.
TEST_F(AssetKindsTest, AtlasNeedsItsTextureAndSpritesInsideIt) {
  const std::string png = testsupport::MakePng(4, 4, {1, 2, 3, 4});
  struct Row {
    const char* atlas;
    const char* logged;  // empty: loads
  } rows[] = {
      {R"({"texture": "A.png", "sprites": [{"name": "s", "rect": [0, 0, 4, 4]}]})", ""},
      {R"({"texture": "A.png", "sprites": [{"name": "s", "rect": [1, 0, 4, 4]}]})", "leaves its 4x4 texture"},
      {R"({"texture": "Missing.png"})", "not a loadable texture"},
      {R"({"texture": "A.spriteatlas"})", "not a loadable texture"},  // itself
      {R"({"texture": "A.png", "sprites": [{"name": "s", "rect": [0, 0, 1, 1]}, {"name": "s", "rect": [0, 0, 1, 1]}]})",
       "repeats a name"},
  };
  for (const Row& r : rows) {
    // Two rows in a row expect "not a loadable texture". Without clearing, the second could pass
    // on the message left by the first.
    log_.Clear();
    auto bundle = engine::AssetBundle::LoadFromMemory(
        std::make_shared<std::string>(testsupport::MakeBundle({{"UI/A.png", png}, {"UI/A.spriteatlas", r.atlas}})), "ui");
    auto atlas = bundle->LoadAsset<engine::SpriteAtlas>("UI/A.spriteatlas");
    // An empty logged column means the atlas must load; any other text means LoadAsset must give
    // null.
    EXPECT_EQ(bool(atlas), std::string(r.logged).empty()) << r.atlas;
    if (*r.logged) {
      EXPECT_TRUE(log_.Contains(r.logged)) << r.atlas;
    }
  }
}

TEST_F(AssetKindsTest, AtlasRequestsAreAnsweredByTheListenerAndBound) {
  auto& atlases = E().System<engine::SpriteAtlasManager>();
  // With no listener the request returns false and the callback is not run.
  EXPECT_FALSE(atlases.RequestAtlas("Common", [](auto) { FAIL() << "nobody listens"; }));
  auto texture = std::make_shared<engine::Texture2D>(2, 2);
  auto common = std::make_shared<engine::SpriteAtlas>("UI/Atlas/Common.spriteatlas", "", texture);
  std::vector<std::string> asked;
  engine::SpriteAtlasManager::AtlasCallback pending;
  // The listener keeps a copy of the answer callback instead of calling it, so the request can be
  // completed after RequestAtlas has returned.
  atlases.atlasRequested.Add([&](const std::string& tag, const engine::SpriteAtlasManager::AtlasCallback& answer) {
    asked.push_back(tag);
    pending = answer;
  });
  std::shared_ptr<engine::SpriteAtlas> got;
  // True means that a listener was asked, not that the atlas is there: got is still empty
  // afterwards.
  EXPECT_TRUE(atlases.RequestAtlas("Common", [&](auto a) { got = a; }));
  EXPECT_EQ(asked, std::vector<std::string>{"Common"});
  EXPECT_FALSE(got);
  // Answering does two things: it runs the requester's callback and binds the atlas under the tag
  // that was asked for.
  pending(common);  // answered later, as a loader does
  EXPECT_EQ(got, common);
  EXPECT_EQ(atlases.GetBoundAtlas("Common"), common);
  // Emptied so that the next check can pass only if the second request runs its own callback,
  // which now happens at once from the bound atlas.
  got.reset();
  atlases.RequestAtlas("Common", [&](auto a) { got = a; });
  EXPECT_EQ(got, common);
  EXPECT_EQ(asked.size(), 1u) << "a bound atlas is not asked for again";
}

}  // namespace
