// The post effects: the lookup-table conversion and its shader values, the command-buffer
// wiring between the game and interface cameras, and the passes by their pixels: grading
// with an identity and an inverting table, the background blur, bloom.

#include <gtest/gtest.h>

#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/render/Shader.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "render/BgBlurEffect.h"
#include "render/BloomEffects.h"
#include "render/ColorGrading3DLut.h"
#include "support/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "support/GlFixture.h"

using render::BgBlurEffect;
using render::Bloom;
using render::BloomRenderer;
using render::MLPEColorGrading3DLUT;

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector3;

// A strip of n slices of n x n: texel (x, y, z) of the table is `f(x, y, z)`.
std::shared_ptr<engine::Texture2D> Strip(int n, Color32 (*f)(int, int, int, int), int width = -1) {
  // Pixel rows count from the bottom while the table's y counts from the top, hence the flip.
  // Slices lie side by side: for n = 16, texel (3, 0, 2) goes to pixel (35, 15).
  auto t = std::make_shared<engine::Texture2D>(width < 0 ? n * n : width, n, "Strip");
  for (int z = 0; z < n; ++z) {
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) t->SetPixel32(z * n + x, n - 1 - y, f(x, y, z, n));
    }
  }
  return t;
}
Color32 Identity(int x, int y, int z, int n) {
  // Spreads 0 to n - 1 over 0 to 255 in integers, so n must be at least 2. With n = 16 each step
  // is exactly 17 and nothing is lost to rounding: 3 gives 51 and 15 gives 255.
  auto c = [n](int v) { return uint8_t(v * 255 / (n - 1)); };
  return {c(x), c(y), c(z), 255};
}
Color32 Inverse(int x, int y, int z, int n) {
  // The same steps counted down from 255: with n = 16, 3 gives 204.
  auto c = [n](int v) { return uint8_t(255 - v * 255 / (n - 1)); };
  return {c(x), c(y), c(z), 255};
}

class LutTest : public testsupport::EngineTest {
 protected:
  // Each call makes another object, with the camera in place before the grading component that
  // works on it.
  MLPEColorGrading3DLUT& MakeLut() {
    engine::GameObject& go = engine::GameObject::Create("GameCamera");
    go.AddComponent<engine::Camera>();
    return go.AddComponent<MLPEColorGrading3DLUT>();
  }
  testsupport::LogCapture log_;
};

TEST_F(LutTest, StripsConvertToTablesWithTheirShaderValues) {
  // width, height, table side (0: refused)
  struct Row {
    int width, height, side;
  };
  // A strip fits when its width is the square of its height. 256 x 15 fails because 15 * 15 is
  // 225, and 257 x 16 is one pixel too wide.
  for (Row r : {Row{256, 16, 16}, Row{1024, 32, 32}, Row{256, 15, 0}, Row{257, 16, 16}}) {
    MLPEColorGrading3DLUT& lut = MakeLut();
    auto strip = std::make_shared<engine::Texture2D>(r.width, r.height, "Strip");
    lut.Convert(strip);
    if (r.side == 0) {
      EXPECT_FALSE(lut.converted3DLut) << r.width << "x" << r.height;
      EXPECT_TRUE(log_.Contains("The given 2D texture Strip cannot be used as a 3D LUT."));
      continue;
    }
    ASSERT_TRUE(lut.converted3DLut) << r.width << "x" << r.height;
    EXPECT_EQ(lut.converted3DLut->Width(), r.side);
    EXPECT_EQ(lut.converted3DLut->Depth(), r.side);
    EXPECT_EQ(lut.converted3DLut->WrapMode(), engine::TextureWrapMode::Clamp);
    // The material is looked at only after this call, which fills in its values from the converted
    // table.
    lut.UpdateShaderValues();
    ASSERT_TRUE(lut.mainMaterial);
    // Scale and offset together move a colour from 0..1 onto the centres of the first and last
    // texel. For side 16 they are 0.9375 and 0.03125, so 0 lands on 0.03125 and 1 on 0.96875.
    EXPECT_FLOAT_EQ(lut.mainMaterial->GetFloat("_LutScale"), float(r.side - 1) / float(r.side));
    EXPECT_FLOAT_EQ(lut.mainMaterial->GetFloat("_LutOffset"), 1.0f / float(2 * r.side));
    EXPECT_EQ(lut.mainMaterial->GetTexture("_LutTex"), lut.converted3DLut);
  }
  MLPEColorGrading3DLUT& lut = MakeLut();
  lut.Convert(nullptr);
  EXPECT_TRUE(log_.Contains("Couldn't color correct with 3D LUT texture. MLPEColorGrading3DLUT will be disabled."));
}

TEST_F(LutTest, TheStripsTopLeftIsTheFirstTexelAndSlicesRunRightwards) {
  MLPEColorGrading3DLUT& lut = MakeLut();
  auto strip = std::make_shared<engine::Texture2D>(256, 16, "Strip");
  strip->SetPixel32(0, 15, {10, 0, 0, 255});   // top-left
  strip->SetPixel32(16, 0, {20, 0, 0, 255});   // bottom-left of the second slice
  lut.Convert(strip);
  ASSERT_TRUE(lut.converted3DLut);
  EXPECT_EQ(lut.converted3DLut->GetPixel32(0, 0, 0), (Color32{10, 0, 0, 255}));
  // Pixel column 16 is the first of slice 1, and the bottom row is y = 15.
  EXPECT_EQ(lut.converted3DLut->GetPixel32(0, 15, 1), (Color32{20, 0, 0, 255}));
}

TEST_F(LutTest, WithoutAnInterfaceCameraAttachingDoesNothing) {
  MLPEColorGrading3DLUT& lut = MakeLut();
  lut.SetIdentityLut();
  lut.EnableCmdBuff();
  EXPECT_EQ(lut.NextCamera(), nullptr);
  // The table exists, so the per-frame step has nothing to do: still detached.
  Step();
  EXPECT_EQ(lut.NextCamera(), nullptr);
  EXPECT_EQ(lut.GetGameObject().GetComponent<engine::Camera>()->TargetTexture(), nullptr);
}

TEST_F(LutTest, AttachingRoutesTheGameViewThroughTheInterfaceCamera) {
  engine::GameObject& ui = engine::GameObject::Create("UICamera");
  // The camera under this tag is the one the grading component reports as its next camera once
  // attached.
  ui.SetTag("GuiCamera");
  auto& uiCamera = ui.AddComponent<engine::Camera>();
  MLPEColorGrading3DLUT& lut = MakeLut();
  // Setting the source strip is enough: the step converts it and attaches, with no direct call to
  // Convert or EnableCmdBuff.
  lut.lutTex = Strip(16, &Identity);
  Step();
  ASSERT_EQ(lut.NextCamera(), &uiCamera);
  auto* game = lut.GetGameObject().GetComponent<engine::Camera>();
  // The game camera now draws into the component's own target instead of the screen, and the
  // command buffer on the interface camera brings that picture back before its opaque drawing.
  EXPECT_EQ(game->TargetTexture().get(), lut.HdrTarget());
  ASSERT_EQ(uiCamera.GetCommandBuffers(engine::CameraEvent::BeforeForwardOpaque).size(), 1u);
  EXPECT_EQ(uiCamera.GetCommandBuffers(engine::CameraEvent::BeforeForwardOpaque)[0]->Name(), "ColorGrading3DLUT Blit");
  EXPECT_EQ(uiCamera.ClearFlags(), engine::CameraClearFlags::SolidColor);
  // Disabling undoes the whole wiring at once, without a further step. The interface camera ends
  // on a depth-only clear, though this test never set its flags.
  lut.SetEnabled(false);
  EXPECT_EQ(lut.NextCamera(), nullptr);
  EXPECT_EQ(game->TargetTexture(), nullptr);
  EXPECT_EQ(uiCamera.CommandBufferCount(), 0);
  EXPECT_EQ(uiCamera.ClearFlags(), engine::CameraClearFlags::Depth);
}

TEST_F(LutTest, BlurWithoutAnInstanceOrCameraDoesNothing) {
  auto mat = std::make_shared<engine::Material>("Hidden/BgBlur");
  // Without a camera there is nothing to attach to, so no instance appears. Stopping with no
  // instance must be harmless as well.
  BgBlurEffect::ApplyEffect(mat.get(), nullptr);
  EXPECT_EQ(BgBlurEffect::Instance(), nullptr);
  BgBlurEffect::StopBgBlurEffect();
  engine::GameObject& go = engine::GameObject::Create("Background");
  auto& camera = go.AddComponent<engine::Camera>();
  BgBlurEffect::ApplyEffect(mat.get(), &camera);
  ASSERT_NE(BgBlurEffect::Instance(), nullptr);
  EXPECT_NE(BgBlurEffect::Instance()->BlurMaterial(), mat.get()) << "its own copy";
  BgBlurEffect* first = BgBlurEffect::Instance();
  BgBlurEffect::ApplyEffect(mat.get(), &camera);
  EXPECT_EQ(BgBlurEffect::Instance(), first) << "applying again swaps the material only";
  BgBlurEffect::StopBgBlurEffect();
  EXPECT_EQ(BgBlurEffect::Instance(), nullptr);
}

// ---- Pixels ----

class PostEffectPixelsTest : public testsupport::GlTest {
 protected:
  // A scene of colour bands and a grey cube, seen by the game camera.
  engine::Camera& GameScene() {
    // Flat unlit colours give broad areas of known colour and hard edges between them, so a shift
    // in colour or position shows in the samples.
    engine::Camera& game = MakeCamera({0, 0, -5}, Color(0.2f, 0.5f, 0.8f, 1), "GameCamera");
    MakePrimitive(engine::PrimitiveType::Cube, "Unlit/Color", Color(0.9f, 0.3f, 0.1f, 1), "Cube");
    engine::GameObject& band = MakePrimitive(engine::PrimitiveType::Quad, "Unlit/Color", Color(0.4f, 0.4f, 0.4f, 1), "Band");
    band.GetTransform().SetPosition({-2.5f, 0, 1});
    band.GetTransform().SetLocalScale({2, 10, 1});
    return game;
  }
  engine::Camera& InterfaceCamera() {
    engine::Camera& ui = MakeCamera({0, 0, -5}, Color::Clear(), "UICamera");
    ui.GetGameObject().SetTag("GuiCamera");
    // The higher depth makes this camera render after the game camera. It clears only depth and
    // its empty culling mask draws no objects, so it leaves the game's picture as it is until an
    // effect uses it.
    ui.SetDepth(10);
    ui.SetClearFlags(engine::CameraClearFlags::Depth);
    ui.SetCullingMask(0);
    return ui;
  }
  // Samples every third pixel of the 160 x 120 screen, 54 across and 40 down, 2160 in all. The
  // order is fixed, so the same index in two frames means the same pixel.
  std::vector<Color32> Frame() {
    std::vector<Color32> out;
    for (int y = 0; y < 120; y += 3) {
      for (int x = 0; x < 160; x += 3) out.push_back(Pixel(x, y));
    }
    return out;
  }
};

TEST_F(PostEffectPixelsTest, AnIdentityTableLeavesTheFrameAndAnInvertingOneInvertsIt) {
  engine::Camera& game = GameScene();
  InterfaceCamera();
  Step();
  // Taken before the component exists, as the reference for both tables.
  const std::vector<Color32> plain = Frame();
  SaveScreen("lut-plain");

  auto& lut = game.GetGameObject().AddComponent<MLPEColorGrading3DLUT>();
  lut.lutTex = Strip(16, &Identity);
  // One step is enough to attach, as the wiring test shows; the second gives a whole frame with
  // everything in place.
  Step(2);
  ASSERT_NE(lut.NextCamera(), nullptr);
  std::vector<Color32> graded = Frame();
  for (size_t i = 0; i < plain.size(); ++i) {
    // The assertion stops at the first wrong pixel, and its message, including the saved
    // screenshot, is only built on failure.
    ASSERT_TRUE(testsupport::Near(graded[i], plain[i], 1))
        << i << ": " << testsupport::Describe(graded[i]) << " for " << testsupport::Describe(plain[i]) << " " << SaveScreen("lut-identity");
  }

  // While a converted table exists the per-frame step does nothing, so without this call the new
  // strip would be ignored and the identity table would stay.
  lut.Clear3DLut();
  lut.lutTex = Strip(16, &Inverse);
  Step(2);
  graded = Frame();
  for (size_t i = 0; i < plain.size(); ++i) {
    const Color32 p = plain[i];
    // Alpha is left out of the inversion: a red of 51 must come back as 204, while the alpha stays
    // as it was.
    const Color32 inverted{uint8_t(255 - p.r), uint8_t(255 - p.g), uint8_t(255 - p.b), p.a};
    ASSERT_TRUE(testsupport::Near(graded[i], inverted, 2))
        << i << ": " << testsupport::Describe(graded[i]) << " for " << testsupport::Describe(inverted) << " " << SaveScreen("lut-inverse");
  }
}

TEST_F(PostEffectPixelsTest, TheBackgroundBlurSmoothsAStepEdge) {
  engine::Camera& camera = MakeCamera({0, 0, -5}, Color::Black(), "Background");
  // White on the left half of the screen, black on the right: the edge at x = 80.
  engine::GameObject& white = MakePrimitive(engine::PrimitiveType::Quad, "Unlit/Color", Color::White(), "White");
  // A width of 5 centred on -2.5 puts the right edge at 0, the middle of the screen.
  white.GetTransform().SetPosition({-2.5f, 0, 0});
  white.GetTransform().SetLocalScale({5, 10, 1});
  Step();
  // White reads as 765, three channels of 255. These two assertions make sure the edge is sharp
  // before the blur, or the later readings would mean nothing.
  ASSERT_EQ(testsupport::Lightness(Pixel(78, 60)), 765) << SaveScreen("blur-before");
  ASSERT_EQ(testsupport::Lightness(Pixel(81, 60)), 0);
  auto mat = std::make_shared<engine::Material>("Hidden/BgBlur");
  BgBlurEffect::ApplyEffect(mat.get(), &camera);
  Step();
  const int near = testsupport::Lightness(Pixel(78, 60)), across = testsupport::Lightness(Pixel(82, 60));
  // The bounds are loose on purpose of the check: the white side must lose more than 65 of 765 and
  // the black side gain more than 60, without fixing the exact shape of the blur.
  EXPECT_LT(near, 700) << SaveScreen("blur-after");
  EXPECT_GT(across, 60) << SaveScreen("blur-after");
  // Far from the edge nothing changes.
  EXPECT_EQ(testsupport::Lightness(Pixel(20, 60)), 765);
  EXPECT_EQ(testsupport::Lightness(Pixel(150, 60)), 0);
  // Every temporary went back to the pool.
  EXPECT_EQ(E().System<engine::RenderTexturePool>().InUse(), 0u);
  // The instance is static, and another test expects to find none at its start.
  BgBlurEffect::StopBgBlurEffect();
}

TEST_F(PostEffectPixelsTest, BloomBrightensOnlyTheSurroundingsOfABrightSpot) {
  engine::Camera& camera = MakeCamera({0, 0, -5}, Color(0.1f, 0.1f, 0.1f, 1), "Game");
  engine::GameObject& spot = MakePrimitive(engine::PrimitiveType::Quad, "Unlit/Color", Color::White(), "Spot");
  // About 12 pixels across: its edge 6 pixels from the centre.
  spot.GetTransform().SetLocalScale({0.6f, 0.6f, 1});
  Step();
  // Column 89 lies about 3 pixels outside the spot's edge, within reach of the glow, while (10,
  // 10) is far from it. Both are read before the effect is added.
  const int beside = testsupport::Lightness(Pixel(80 + 9, 60)), far = testsupport::Lightness(Pixel(10, 10));
  const Color32 centre = Centre();
  auto& bloom = camera.GetGameObject().AddComponent<Bloom>();
  bloom.BloomMaterial = std::make_shared<engine::Material>("Hidden/Bloom");
  // The background of 0.1 stays below this threshold and the white spot is above it, so only the
  // spot can feed the glow.
  bloom.BloomMaterial->SetFloat("_Threshold", 0.5f);
  bloom.BloomMaterial->SetFloat("_Intensity", 3);
  bloom.BloomMaterial->SetFloat("_Spread", 8);
  Step();
  EXPECT_GT(testsupport::Lightness(Pixel(80 + 9, 60)), beside + 30) << SaveScreen("bloom");
  EXPECT_NEAR(testsupport::Lightness(Pixel(10, 10)), far, 3) << "far from the spot the frame stays";
  EXPECT_GE(testsupport::Lightness(Centre()), testsupport::Lightness(centre) - 3);
}

TEST_F(PostEffectPixelsTest, TheBloomSourceCameraDrawsWhatGlowsOfTheOpaqueSurfaces) {
  // Left a white opaque quad, in the middle a grey one (below the threshold of 0.8), on
  // the right a white transparent one; the bloom camera draws them into its target with
  // the bloom source shader, which an overlay shows over the whole screen.
  engine::Camera& game = MakeCamera({0, 0, -5}, Color::Black(), "Game");
  // With an empty mask the game camera adds no quads of its own, so what the overlay shows can
  // only come from the bloom target.
  game.SetCullingMask(0);
  // The same size as the screen, so a pixel of the target matches the screen pixel at the same
  // place once the overlay is stretched over it.
  auto target = *engine::RenderTexture::Create(160, 120, 16);
  engine::Camera& source = MakeCamera({0, 0, -5}, Color::Black(), "BloomCamera");
  source.SetTargetTexture(target);
  // If 30 stayed in force, the outer quads would sit about 67 pixels from the centre instead of
  // 31, and the pixel read for the left one would miss it.
  source.SetFieldOfView(30);  // the game camera's 60 is taken at start: 21 pixels a unit
  auto& bloomRenderer = source.GetGameObject().AddComponent<BloomRenderer>();
  bloomRenderer.mainCamera = engine::Ref<engine::Camera>(game);
  // Find returns a plain pointer; shared_from_this joins the ownership that already exists instead
  // of starting a second one.
  bloomRenderer.renderBloomTexShader = engine::Shader::Find("Hidden/BloomSource")->shared_from_this();
  const std::pair<const char*, Color> quads[] = {
      {"Unlit/Color", Color::White()}, {"Unlit/Color", Color(0.5f, 0.5f, 0.5f, 1)}, {"Unlit/Transparent", Color::White()}};
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& q = MakePrimitive(engine::PrimitiveType::Quad, quads[i].first, quads[i].second);
    // Puts the quads at x = -1.5, 0 and 1.5, which at about 21 pixels a unit is 31 pixels either
    // side of the centre.
    q.GetTransform().SetPosition({float(i - 1) * 1.5f, 0, 0});
  }
  engine::GameObject& overlay = engine::GameObject::Create("Overlay");
  overlay.AddComponent<engine::RectTransform>();
  overlay.AddComponent<engine::Canvas>();
  engine::GameObject& shown = engine::GameObject::Create("Shown");
  shown.GetTransform().SetParent(&overlay.GetTransform(), false);
  auto& rect = shown.AddComponent<engine::RectTransform>();
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  // Anchors at the two opposite corners with no extra size stretch the image over the whole
  // parent.
  rect.SetSizeDelta({0, 0});
  shown.AddComponent<engine::RawImage>().SetTexture(target);
  Step();
  Step();
  EXPECT_FALSE(source.Enabled()) << "the bloom camera renders only when its component asks";
  // The left quad glows by what is above the threshold: 1 - 0.8 of white.
  EXPECT_COLOR_NEAR(Pixel(80 - 31, 60), (Color32{51, 51, 51, 255}), 4) << SaveScreen("bloom-source");
  // The grey of 0.5 lies below the threshold of 0.8, so nothing of it is left. The right quad is
  // black for another reason: it is white, but transparent surfaces are not drawn into the bloom
  // source.
  EXPECT_COLOR_NEAR(Centre(), (Color32{0, 0, 0, 255}), 3) << SaveScreen("bloom-source");
  EXPECT_COLOR_NEAR(Pixel(80 + 31, 60), (Color32{0, 0, 0, 255}), 3) << SaveScreen("bloom-source");
}

}  // namespace
