#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SpriteAtlasManager.h"
#include "support/BundleFiles.h"
#include "support/EngineFixture.h"

namespace {

using nlohmann::json;

class AssetKindsTest : public testsupport::EngineTest {
 protected:
  testsupport::LogCapture log_;
};

TEST_F(AssetKindsTest, TemplateBuildsItsObjectTreeActiveAsStored) {
  engine::ObjectTemplate t("Assets/AssetsPackage/UI/Launch.prefab", json::parse(R"({
    "name": "UILaunch", "layer": 5, "tag": "UI",
    "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
    "children": [
      {"name": "ContentRoot", "children": [{"name": "SliderBar", "active": false}]},
      {"name": "Background", "components": [{"type": "Image", "fields": {"color": [1, 1, 1, 1]}}]}
    ]})"));
  ASSERT_EQ(engine::ObjectTemplate::Validate(t.Tree()), "");
  engine::GameObject* root = engine::Instantiate(t);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name(), "UILaunch");
  EXPECT_EQ(root->Layer(), 5);
  EXPECT_EQ(root->Tag(), "UI");
  EXPECT_EQ(root->GetTransform().Position(), (engine::Vector3{1, 2, 3}));
  EXPECT_TRUE(root->ActiveInHierarchy());
  engine::GameObject* bar = engine::GameObject::Find("UILaunch/ContentRoot");
  ASSERT_TRUE(bar);
  ASSERT_EQ(bar->GetTransform().Children().size(), 1u);
  EXPECT_FALSE(bar->GetTransform().Children()[0]->GetGameObject().ActiveSelf());
  // Component types come from the field registry; until then they are reported.
  EXPECT_TRUE(log_.Contains("component 'Image' on 'Background' left out"));
}

// Columns: template, what is wrong with it.
TEST_F(AssetKindsTest, TemplateShapeIsCheckedOnDecoding) {
  struct Row {
    const char* json;
    const char* why;
  } rows[] = {
      {R"({"children": []})", "\"name\""},
      {R"({"name": "A", "layer": 40})", "\"layer\""},
      {R"({"name": "A", "transform": {"position": [1, 2]}})", "three numbers"},
      {R"({"name": "A", "components": [{"fields": {}}]})", "\"type\""},
      {R"({"name": "A", "children": [{"name": 3}]})", "\"name\""},
  };
  for (const Row& r : rows) {
    std::string why = engine::ObjectTemplate::Validate(json::parse(r.json));
    EXPECT_NE(why.find(r.why), std::string::npos) << r.json << " gave: " << why;
  }
}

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
    log_.Clear();
    auto bundle = engine::AssetBundle::LoadFromMemory(
        std::make_shared<std::string>(testsupport::MakeBundle({{"UI/A.png", png}, {"UI/A.spriteatlas", r.atlas}})), "ui");
    auto atlas = bundle->LoadAsset<engine::SpriteAtlas>("UI/A.spriteatlas");
    EXPECT_EQ(bool(atlas), std::string(r.logged).empty()) << r.atlas;
    if (*r.logged) {
      EXPECT_TRUE(log_.Contains(r.logged)) << r.atlas;
    }
  }
}

TEST_F(AssetKindsTest, AtlasRequestsAreAnsweredByTheListenerAndBound) {
  auto& atlases = E().System<engine::SpriteAtlasManager>();
  EXPECT_FALSE(atlases.RequestAtlas("Common", [](auto) { FAIL() << "nobody listens"; }));
  auto texture = std::make_shared<engine::Texture2D>(2, 2);
  auto common = std::make_shared<engine::SpriteAtlas>("UI/Atlas/Common.spriteatlas", "", texture);
  std::vector<std::string> asked;
  engine::SpriteAtlasManager::AtlasCallback pending;
  atlases.atlasRequested.Add([&](const std::string& tag, const engine::SpriteAtlasManager::AtlasCallback& answer) {
    asked.push_back(tag);
    pending = answer;
  });
  std::shared_ptr<engine::SpriteAtlas> got;
  EXPECT_TRUE(atlases.RequestAtlas("Common", [&](auto a) { got = a; }));
  EXPECT_EQ(asked, std::vector<std::string>{"Common"});
  EXPECT_FALSE(got);
  pending(common);  // answered later, as a loader does
  EXPECT_EQ(got, common);
  EXPECT_EQ(atlases.GetBoundAtlas("Common"), common);
  got.reset();
  atlases.RequestAtlas("Common", [&](auto a) { got = a; });
  EXPECT_EQ(got, common);
  EXPECT_EQ(asked.size(), 1u) << "a bound atlas is not asked for again";
}

}  // namespace
