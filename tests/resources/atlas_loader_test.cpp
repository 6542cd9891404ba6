// Late-bound sprite atlases loaded through the asset bundle manager.
#include <gtest/gtest.h>

#include "ResourcesFixture.h"
#include "engine/assets/SpriteAtlasManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "resources/AtlasLoader.h"
#include "support/StepUntil.h"

namespace {

using AtlasPtr = std::shared_ptr<engine::SpriteAtlas>;

class AtlasLoaderTest : public testsupport::ResourcesTest {
 protected:
  // The manager must be initialised first: the loader finds an atlas's bundle through the
  // manager's mapping.
  void SetUp() override {
    InitializeManager();
    loader_ = &engine::GameObject::Create("AtlasLoader").AddComponent<AssetBundles::AtlasLoader>();
  }
  engine::SpriteAtlasManager& Atlases() { return E().System<engine::SpriteAtlasManager>(); }
  // Asks as the engine does when a sprite's atlas is first needed.
  void Ask(const std::string& tag, std::vector<AtlasPtr>& answers) {
    // The answer may come many steps later and is stored through a reference, so the caller's
    // vector must outlive the request.
    Atlases().atlasRequested.Raise(tag, [&answers](AtlasPtr a) { answers.push_back(std::move(a)); });
  }
  AssetBundles::AtlasLoader* loader_ = nullptr;
};

// Both early requests wait on the same download, and each still gets its own answer.
TEST_F(AtlasLoaderTest, TwoEarlyRequestsShareOneDownloadAndALateOneUsesTheCache) {
  std::vector<AtlasPtr> answers;
  Ask("Common", answers);
  Ask("Common", answers);
  EXPECT_EQ(Manager().QueuedRequestCount(), 1u) << "one download of ui/atlas.assetbundle";
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return answers.size() == 2; }));
  ASSERT_TRUE(answers[0]);
  // Equal pointers: both callers hold the same atlas object, not two copies.
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_EQ(answers[0]->Tag(), "Common");
  EXPECT_EQ(answers[0]->Path(), "Assets/AssetsPackage/UI/Atlas/Common.spriteatlas");
  ASSERT_TRUE(answers[0]->GetSprite("dot"));
  EXPECT_EQ(answers[0]->GetSprite("dot")->texture->GetPixel32(1, 2), (engine::Color32{40, 120, 200, 255}));

  // No step follows this request, so the third answer must arrive inside the call itself.
  Ask("Common", answers);
  EXPECT_EQ(answers.size(), 3u) << "answered at once from the asset cache";
  EXPECT_EQ(answers[2], answers[0]);
  EXPECT_EQ(Manager().QueuedRequestCount(), 0u);
}

// Going through RequestAtlas, unlike raising the event directly, also records the atlas under its
// tag.
TEST_F(AtlasLoaderTest, EngineRequestBindsTheAtlasToItsTag) {
  AtlasPtr got;
  EXPECT_TRUE(Atlases().RequestAtlas("Common", [&](AtlasPtr a) { got = a; }));
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return got != nullptr; }));
  EXPECT_EQ(Atlases().GetBoundAtlas("Common"), got);
  EXPECT_TRUE(loader_->GetGameObject().GetTransform().Root().GetGameObject().GetScene().Name() == "Survivors")
      << "the loader survives scene loads";
}

// The answer is a null atlas rather than silence, and it comes without a step, so whoever asked is
// not left waiting.
TEST_F(AtlasLoaderTest, UnknownTagIsLoggedAndAnsweredWithNothing) {
  std::vector<AtlasPtr> answers;
  Ask("Nope", answers);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0]);
  EXPECT_TRUE(Logged("No assetBundle at asset path :UI/Atlas/Nope.spriteatlas"));
}

// RequestAtlas reports false while the only loader is disabled. Enabling it again must restore the
// answers, not just the flag.
TEST_F(AtlasLoaderTest, DisabledLoaderNoLongerAnswers) {
  loader_->SetEnabled(false);
  EXPECT_FALSE(Atlases().RequestAtlas("Common"));
  loader_->SetEnabled(true);
  EXPECT_TRUE(Atlases().RequestAtlas("Common"));
}

}  // namespace
