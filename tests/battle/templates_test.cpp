// The test scene's pieces as object templates (a wall on TileWall, a monster capsule with
// a pawn, a scene unit with a pawn of type "Scene", a blocker of monster bullets, a bullet
// with its sphere collider) and a bullet fired through them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BattleFixture.h"
#include "engine/assets/ObjectTemplate.h"

namespace battletest {
namespace {

constexpr const char* kWall = R"({"name": "Wall", "layer": 12,
  "components": [{"type": "Engine.BoxCollider", "fields": {"size": [1, 2, 6], "center": [0, 1, 0]}}]})";
constexpr const char* kMonster = R"({"name": "Monster", "layer": 9,
  "components": [{"type": "Engine.CapsuleCollider", "fields": {"radius": 0.5, "height": 2, "center": [0, 1, 0]}},
                 {"type": "PawnScript", "fields": {"PawnType": "Monster", "PawnID": 7}}]})";
constexpr const char* kCrate = R"({"name": "Crate", "layer": 10,
  "components": [{"type": "Engine.BoxCollider", "fields": {"size": [1, 2, 2], "center": [0, 1, 0]}},
                 {"type": "PawnScript", "fields": {"PawnType": "Scene", "PawnID": 9}}]})";
constexpr const char* kBlocker = R"({"name": "Blocker", "layer": 16,
  "components": [{"type": "Engine.BoxCollider", "fields": {"size": [1, 2, 6], "center": [0, 1, 0]}}]})";
constexpr const char* kBullet = R"({"name": "Bullet", "layer": 11,
  "components": [{"type": "Engine.SphereCollider"}, {"type": "BulletScript"}]})";

class TemplateScene : public BattleTest {
 protected:
  GameObject& Make(const char* json, Vector3 at) {
    templates_.push_back(std::make_unique<engine::ObjectTemplate>("Battle/Test.prefab", nlohmann::json::parse(json)));
    EXPECT_TRUE(engine::ObjectTemplate::Validate(templates_.back()->Tree()));
    GameObject* go = engine::Instantiate(*templates_.back());
    go->GetTransform().SetPosition(at);
    return *go;
  }
  std::vector<std::unique_ptr<engine::ObjectTemplate>> templates_;
};

TEST_F(TemplateScene, ABulletFromATemplateCrossesTheTestScene) {
  testsupport::LogCapture log;
  Make(kMonster, {5, 0, 0});
  Make(kCrate, {10, 0, 3});
  Make(kBlocker, {15, 0, 0});
  Make(kWall, {20, 0, 0});
  GameObject& go = Make(kBullet, {0, 0.5f, 0});
  EXPECT_EQ(log.Messages(engine::LogType::Error), std::vector<std::string>{});
  BulletScript* b = go.GetComponent<BulletScript>();
  ASSERT_NE(b, nullptr);
  Recorder r;
  r.Watch(*b);
  // Piercing the monster, past the blocker (not on its mask), bouncing off the wall, and
  // back through the monster it pierced (still inside it, as far as it knows) to its range.
  BulletScriptParam p = Straight({1, 0, 0}, 64, 24, Mask({Layer::Monster, Layer::Scene, Layer::TileWall}));
  p.Pierce = true;
  p.BounceCount = 1;
  b->Init(p);
  EXPECT_FALSE(go.GetComponent<engine::physics::SphereCollider>()->Enabled()) << "CanBeHit unset";
  StepUntil([&] { return r.Count("end") > 0; }, 100);
  EXPECT_EQ(r.UntilEnd(), (std::vector<std::string>{"hit 7 p0 b0", "hit 0 p1 b1", "end"}));
  EXPECT_NEAR(r.points[1].x, 19.5f, 1e-4f) << "the wall's face";
  // A monster bullet stops at the blocker.
  auto again = [&](Vector3 from, Vector3 dir, int mask) {
    b->GetTransform().SetPosition(from);
    b->Init(Straight(dir, 64, 24, mask));
    r.Clear();
    StepUntil([&] { return r.Count("end") > 0; }, 100);
    return r.UntilEnd();
  };
  EXPECT_EQ(again({8, 0.5f, 0}, {1, 0, 0}, Mask({Layer::TileWall, Layer::MonsterBulletBlock})),
            (std::vector<std::string>{"hit 0 p0 b0", "end"}));
  EXPECT_NEAR(b->GetTransform().Position().x, 14.5f, 1e-4f);
  // Turned towards the crate, a scene unit stops it.
  EXPECT_EQ(again({10, 0.5f, 0}, {0, 0, 1}, Mask({Layer::Scene})), (std::vector<std::string>{"hit 9 p0 b0", "end"}));
}

}  // namespace
}  // namespace battletest
