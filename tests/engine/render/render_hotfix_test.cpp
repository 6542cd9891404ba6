// The rendering pieces' methods are replaceable from Lua, for calls from the host and
// from scripts alike.

#include <gtest/gtest.h>

#include "engine/hotfix/Hotfix.h"
#include "engine/hotfix/Slots.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "support/ScriptFixture.h"

using namespace engine;

namespace {

class RenderHotfix : public testsupport::ScriptTest {};

TEST_F(RenderHotfix, ReplacementsReachHostAndScriptCalls) {
  auto& ps = GameObject::Create("Fx").AddComponent<ParticleSystem>();
  // A new system plays on awake. Without this stop, IsPlaying() below would be true whether or not
  // the replacement ran.
  ps.Stop();
  Material body("Ironvale/Tanks_Player_S", "Body");
  M().SetGlobal<ParticleSystem*>("ps", &ps);
  // The replacements leave their traces in the Lua globals "played" and "released", which the host
  // reads back further down.
  Run(R"lua(
    hotfix.set("Engine.ParticleSystem", "Play", function(self, withChildren) played = withChildren end)
    hotfix.set("Engine.Material", "GetFloat", function(self, name) return 42 end)
    hotfix.set("Engine.RenderTexture", "ReleaseTemporary", function(rt) released = true end)
    ps:Play(false)
  )lua");
  // The script passed false and the host now passes true, so "played == true" proves that the
  // host's call reached the replacement too.
  ps.Play(true);
  EXPECT_FALSE(ps.IsPlaying()) << "the replacement ran instead";
  EXPECT_EQ(body.GetFloat("_RimPower"), 42);
  // The replacement ignores its argument, so null is enough to show that a static method is routed
  // as well.
  RenderTexture::ReleaseTemporary(nullptr);
  EXPECT_TRUE(Eval<bool>("played == true and released == true"));
  Run(R"lua(
    hotfix.clear("Engine.ParticleSystem", "Play")
    hotfix.clear("Engine.Material", "GetFloat")
    hotfix.clear("Engine.RenderTexture", "ReleaseTemporary")
  )lua");
  ps.Play();
  EXPECT_TRUE(ps.IsPlaying());
  // With the replacement cleared, the engine's own method answers again with the shader's default.
  EXPECT_EQ(body.GetFloat("_RimPower"), 0);
  EXPECT_EQ(hotfix::MissingSlots(), std::vector<std::string>{});
}

}  // namespace
