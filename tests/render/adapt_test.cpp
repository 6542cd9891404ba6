/*
 * Checks how the view is fitted to screens whose shape differs from the 750 x 1334 design.
 * UseScreen sets a resolution and refreshes the static values in Adapt; the adapting components
 * then apply them as soon as they are added, so the screen must be set first. On a screen wider
 * than the design the cameras and images take a narrowed section, and the main camera also paints
 * black bars, which the tests read from the recorded render commands. Particle scales are divided
 * on tall screens too.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RawImage.h"
#include "render/Adapt.h"
#include "render/CameraAdapt.h"
#include "support/EngineFixture.h"

using render::Adapt;
using render::CameraAdapt;
using render::DeviceUtil;
using render::ParticleScaleAdapt;
using render::RawImageAdapt;
using render::UICameraAdapt;

using namespace engine;

namespace {

class AdaptTest : public testsupport::EngineTest {
 protected:
  // Adapt keeps its values between calls, so a new resolution needs the refresh. It also replaces
  // a ratio that an earlier test wrote by hand.
  void UseScreen(int width, int height) {
    Screen::SetResolution(width, height);
    Adapt::Refresh();
  }
};

TEST_F(AdaptTest, RatioValuesOfTheScreen) {
  // columns: screen width, height, wider than the design, width rate, viewport x
  struct Case {
    int w, h;
    bool wider;
    // The rate is the screen's height over width divided by the design's: 1800 / 1080 = 1.66667,
    // over 1.77867, gives 0.937031. Half of what is missing to 1 is the left edge, 0.0314843. The
    // zeros in the x column are not compared, as those screens are not wider.
    float widthRate, x;
  } cases[] = {
      {1080, 2340, false, 1.21814f, 0},
      {1080, 1800, true, 0.937031f, 0.0314843f},
      {1080, 1920, true, 0.999500f, 0.000250f},  // by a hair: 0.025 % bars
      {750, 1334, false, 1.0f, 0},
      {1536, 2048, true, 0.749625f, 0.125187f},
  };
  for (const Case& c : cases) {
    UseScreen(c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(Adapt::ScreenWidth(), c.w);
    EXPECT_EQ(Adapt::ScreenHeight(), c.h);
    EXPECT_FLOAT_EQ(Adapt::ScreenRate(), float(c.h) / float(c.w));
    EXPECT_EQ(Adapt::WidthBlackAdapt(), c.wider);
    EXPECT_NEAR(Adapt::CameraRectWidthRate(), c.widthRate, 1e-5f);
    // This is the reciprocal of the width rate.
    EXPECT_NEAR(Adapt::CameraRectHeightRate(), 1334.0f / (750.0f / float(c.w) * float(c.h)), 1e-5f);
    if (c.wider) {
      EXPECT_NEAR(Adapt::NarrowedRect().x, c.x, 1e-6f);
    }
  }
  EXPECT_FLOAT_EQ(Adapt::DevRate(), 1334.0f / 750.0f);
  Adapt::ScreenRate() = 1.0f;  // writable
  EXPECT_TRUE(Adapt::WidthBlackAdapt());
}

TEST_F(AdaptTest, CameraAdaptNarrowsTheViewportAndPaintsTheBars) {
  UseScreen(1080, 1800);
  GameObject& go = GameObject::Create("MainCamera");
  auto& cam = go.AddComponent<Camera>();
  auto& adapt = go.AddComponent<CameraAdapt>();
  EXPECT_TRUE(adapt.Adapted());
  Rect r = cam.GetRect();
  EXPECT_NEAR(r.x, 0.0314843f, 1e-6f);
  EXPECT_EQ(r.y, 0);
  EXPECT_NEAR(r.width, 0.937031f, 1e-6f);
  EXPECT_EQ(r.height, 1);
  Step();
  const auto& cmds = E().System<RenderSystem>().FrameCommands();
  ASSERT_GE(cmds.size(), 2u);
  // First the black bars: the whole screen, colour only, opaque black.
  EXPECT_EQ(cmds[0].kind, RenderCommand::Kind::Clear);
  // The clear has to cover the full screen, since the bars lie outside the camera's own viewport.
  EXPECT_EQ(cmds[0].pixelRect, Rect(0, 0, 1080, 1800));
  EXPECT_TRUE(cmds[0].clearColor);
  EXPECT_FALSE(cmds[0].clearDepth);
  EXPECT_EQ(cmds[0].color, Color(0, 0, 0, 1));
  // Then the camera's own clear and drawing inside the narrowed viewport.
  EXPECT_NEAR(cmds[1].pixelRect.x, 34.0031f, 1e-3f);
  // The normalised rectangle in pixels: 0.0314843 * 1080 = 34.003 for the left edge and 0.937031 *
  // 1080 = 1011.99 for the width.
  EXPECT_NEAR(cmds[1].pixelRect.width, 1011.99f, 1e-2f);
}

TEST_F(AdaptTest, OnATallScreenNothingChanges) {
  UseScreen(1080, 2340);
  GameObject& go = GameObject::Create("MainCamera");
  auto& cam = go.AddComponent<Camera>();
  auto& adapt = go.AddComponent<CameraAdapt>();
  GameObject& ui = GameObject::Create("UICamera");
  auto& uiCam = ui.AddComponent<Camera>();
  ui.AddComponent<UICameraAdapt>();
  auto& image = GameObject::Create("Bg").AddComponent<RawImage>();
  image.GetGameObject().AddComponent<RawImageAdapt>();
  EXPECT_FALSE(adapt.Adapted());
  EXPECT_EQ(cam.GetRect(), Rect(0, 0, 1, 1));
  EXPECT_EQ(uiCam.GetRect(), Rect(0, 0, 1, 1));
  EXPECT_EQ(image.UvRect(), Rect(0, 0, 1, 1));
  Step();
  for (const RenderCommand& c : E().System<RenderSystem>().FrameCommands()) {
    // A clear that leaves depth alone is the mark of the bars, as the test before this one shows.
    EXPECT_FALSE(c.kind == RenderCommand::Kind::Clear && !c.clearDepth) << "no bars";
  }
}

TEST_F(AdaptTest, InterfaceCameraAndImageTakeTheSameSectionWithoutClearing) {
  UseScreen(1080, 1800);
  GameObject& ui = GameObject::Create("UICamera");
  auto& uiCam = ui.AddComponent<Camera>();
  uiCam.SetClearFlags(CameraClearFlags::Depth);
  ui.AddComponent<UICameraAdapt>();
  auto& image = GameObject::Create("Bg").AddComponent<RawImage>();
  image.GetGameObject().AddComponent<RawImageAdapt>();
  EXPECT_EQ(uiCam.GetRect(), Adapt::NarrowedRect());
  EXPECT_EQ(image.UvRect(), Adapt::NarrowedRect());
  Step();
  const auto& cmds = E().System<RenderSystem>().FrameCommands();
  // An exact count, so an added clear for bars would fail here.
  ASSERT_EQ(cmds.size(), 2u) << "its own depth clear and its drawing only";
  EXPECT_TRUE(cmds[0].clearDepth);
  EXPECT_FALSE(cmds[0].clearColor);
}

TEST_F(AdaptTest, ParticleScaleAdaptDividesEveryParticleSystemsScale) {
  UseScreen(1080, 2340);  // not wider: it scales all the same
  // About 1.21814 on this screen, so a scale of 2 becomes about 1.64185 and 3 becomes about
  // 2.46277.
  const float rate = Adapt::CameraRectWidthRate();
  GameObject& fx = GameObject::Create("Explosion");
  fx.GetTransform().SetLocalScale({2, 2, 2});
  fx.AddComponent<ParticleSystem>();
  GameObject& sparks = GameObject::Create("Sparks");
  sparks.GetTransform().SetParent(&fx.GetTransform(), /*worldPositionStays=*/false);
  sparks.GetTransform().SetLocalScale({1, 3, 1});
  sparks.AddComponent<ParticleSystem>();
  GameObject& plain = GameObject::Create("NoParticles");
  plain.GetTransform().SetParent(&fx.GetTransform(), /*worldPositionStays=*/false);
  // Added last, because the scales are divided at this moment: the children and their particle
  // systems must already be in place. The local scale of Sparks is divided even though its
  // parent's is too.
  fx.AddComponent<ParticleScaleAdapt>();
  EXPECT_NEAR(fx.GetTransform().LocalScale().x, 2 / rate, 1e-5f);
  EXPECT_NEAR(sparks.GetTransform().LocalScale().y, 3 / rate, 1e-5f);
  EXPECT_NEAR(sparks.GetTransform().LocalScale().z, 1 / rate, 1e-5f);
  EXPECT_EQ(plain.GetTransform().LocalScale(), Vector3(1.0f));
  EXPECT_EQ(DeviceUtil::PlugingetMaxCpuFreq(), 1600000);
}

}  // namespace
