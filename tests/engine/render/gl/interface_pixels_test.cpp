// The interface as drawn: filled images, raw images with texture windows (a camera's
// render target among them), transparency groups, labels, sliders, canvases over and
// through cameras, and how interface draws batch. The screen is 160 x 120; the overlay
// canvas covers it pixel for pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "support/GlFixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::FillMethod;
using engine::ImageType;
using engine::Vector2;
using testsupport::GlTest;

using testsupport::kBlue;
using testsupport::kGreen;
using testsupport::kRed;
const Color32 kBlack{0, 0, 0, 255};
const Color32 kWhite{255, 255, 255, 255};

class InterfacePixelsTest : public GlTest {
 protected:
  engine::Canvas& MakeCanvas(std::string name = "Canvas") {
    engine::GameObject& go = engine::GameObject::Create(std::move(name));
    go.AddComponent<engine::RectTransform>();
    return go.AddComponent<engine::Canvas>();
  }
  // A rectangle of `size` centred in its parent, `offset` pixels off its centre.
  template <class T>
  T& Add(engine::Component& parent, Vector2 size, Vector2 offset = {0, 0}, std::string name = "Element") {
    engine::GameObject& go = engine::GameObject::Create(std::move(name));
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    auto& rt = go.AddComponent<engine::RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(offset);
    return go.AddComponent<T>();
  }
  // Pixels of the screen rectangle [x0, x1) x [y0, y1) near `color`.
  int Count(int x0, int y0, int x1, int y1, Color32 color, int tolerance = 8) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += testsupport::Near(Pixel(x, y), color, tolerance) ? 1 : 0;
    }
    return n;
  }
  // A camera that only clears (nothing on its layers), for a background.
  engine::Camera& Background(Color color) {
    engine::Camera& camera = MakeCamera({0, 0, -10}, color, "Background");
    camera.SetCullingMask(0);
    return camera;
  }
};

TEST_F(InterfacePixelsTest, AFilledImageCoversItsFillOfItsRectangle) {
  // columns: method, origin, clockwise, amount, the share of the rectangle covered, a
  // point (0..1 of the rectangle) that is covered, one that is not. Radial fills sweep an
  // angle: a quarter of a corner's right angle covers tan(22.5 degrees) / 2 of the square.
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount, area;
    Vector2 inside, outside;
  };
  const float eighth = 0.5f * std::tan(3.14159265f / 8);
  const Case cases[] = {
      {FillMethod::Horizontal, 0, true, 0.25f, 0.25f, {0.1f, 0.5f}, {0.4f, 0.5f}},
      {FillMethod::Horizontal, 1, true, 0.25f, 0.25f, {0.9f, 0.5f}, {0.6f, 0.5f}},
      {FillMethod::Vertical, 0, true, 0.25f, 0.25f, {0.5f, 0.1f}, {0.5f, 0.4f}},
      {FillMethod::Vertical, 1, true, 0.5f, 0.5f, {0.5f, 0.9f}, {0.5f, 0.4f}},
      // From the bottom-left corner, clockwise from the left edge towards the bottom.
      {FillMethod::Radial90, 0, true, 0.25f, eighth, {0.1f, 0.9f}, {0.9f, 0.1f}},
      {FillMethod::Radial90, 0, false, 0.25f, eighth, {0.9f, 0.1f}, {0.1f, 0.9f}},
      {FillMethod::Radial90, 2, true, 0.5f, 0.5f, {0.9f, 0.2f}, {0.2f, 0.9f}},
      {FillMethod::Radial180, 0, true, 0.5f, 0.5f, {0.2f, 0.6f}, {0.8f, 0.6f}},
      // From the bottom, clockwise: the lower-left quarter first.
      {FillMethod::Radial360, 0, true, 0.25f, 0.25f, {0.3f, 0.2f}, {0.7f, 0.2f}},
      {FillMethod::Radial360, 2, false, 0.25f, 0.25f, {0.3f, 0.8f}, {0.7f, 0.8f}},
      {FillMethod::Radial360, 0, true, 1.0f, 1.0f, {0.9f, 0.9f}, {-1, -1}},
  };
  Background(Color::Black());
  engine::Canvas& canvas = MakeCanvas();
  auto& image = Add<engine::Image>(canvas, {80, 80});
  image.SetColor(Color::White());
  image.SetType(ImageType::Filled);
  // The image covers x 40..120, y 20..100 of the screen.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " origin " << c.origin << " clockwise " << c.clockwise
                                    << " amount " << c.amount);
    image.SetFillMethod(c.method);
    image.SetFillOrigin(c.origin);
    image.SetFillClockwise(c.clockwise);
    image.SetFillAmount(c.amount);
    Step();
    const int covered = Count(40, 20, 120, 100, kWhite);
    EXPECT_NEAR(double(covered) / (80.0 * 80.0), c.area, 0.02) << SaveScreen("fill");
    EXPECT_EQ(Count(0, 0, 160, 120, kWhite), covered) << "nothing outside the rectangle";
    EXPECT_COLOR_NEAR(Pixel(40 + int(c.inside.x * 80), 20 + int(c.inside.y * 80)), kWhite, 8) << SaveScreen("fill");
    if (c.outside.x >= 0) {
      EXPECT_COLOR_NEAR(Pixel(40 + int(c.outside.x * 80), 20 + int(c.outside.y * 80)), kBlack, 8);
    }
  }
  // A plain image is whole whatever its fill.
  image.SetType(ImageType::Simple);
  image.SetFillAmount(0.25f);
  Step();
  EXPECT_EQ(Count(40, 20, 120, 100, kWhite), 80 * 80);
}

TEST_F(InterfacePixelsTest, ASpriteShowsItsRectangleOfTheTexture) {
  // A 4 x 2 texture: the top row red, green, blue, white; the bottom row black.
  auto texture = std::make_shared<engine::Texture2D>(4, 2, "Atlas");
  const Color32 top[4] = {kRed, kGreen, kBlue, kWhite};
  for (int x = 0; x < 4; ++x) {
    texture->SetPixel32(x, 1, top[x]);
    texture->SetPixel32(x, 0, kBlack);
  }
  texture->SetFilterMode(engine::FilterMode::Point);
  texture->Apply();
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "green";
  sprite->rect = {1, 0, 1, 1};  // from the top left: the green texel
  sprite->texture = texture;
  Background(Color::Black());
  engine::Canvas& canvas = MakeCanvas();
  auto& image = Add<engine::Image>(canvas, {40, 40});
  image.SetSprite(sprite);
  Step();
  EXPECT_COLOR_NEAR(Centre(), kGreen, 4) << SaveScreen("sprite");
  EXPECT_EQ(Count(60, 40, 100, 80, kGreen), 40 * 40);
  // The tint multiplies.
  image.SetColor(Color(0.5f, 0.5f, 0.5f, 1));
  Step();
  EXPECT_COLOR_NEAR(Centre(), (Color32{0, 128, 0, 255}), 3);
}

TEST_F(InterfacePixelsTest, ARenderTargetsContentsAppearOnARawImageThroughItsWindow) {
  auto target = *engine::RenderTexture::Create(64, 64, 16);
  engine::Camera& offscreen = MakeCamera({0, 0, -5}, Color::Green(), "Offscreen");
  offscreen.SetTargetTexture(target);
  offscreen.SetDepth(-1);
  engine::GameObject& cube = MakePrimitive(engine::PrimitiveType::Cube, "Unlit/Color", Color::Red(), "Cube");
  cube.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
  Background(Color::Blue()).SetDepth(0);

  engine::Canvas& canvas = MakeCanvas();
  auto& whole = Add<engine::RawImage>(canvas, {60, 60}, {-40, 0}, "Whole");
  whole.SetTexture(target);
  // The left half of the texture, stretched over the image: its right edge shows the
  // texture's middle (the cube), its left edge the green clear.
  auto& half = Add<engine::RawImage>(canvas, {60, 60}, {40, 0}, "Half");
  half.SetTexture(target);
  half.SetUvRect({0, 0, 0.5f, 1});
  Step();
  // Whole: centred at (40, 60).
  EXPECT_COLOR_NEAR(Pixel(40, 60), kRed, 3) << SaveScreen("raw");
  EXPECT_COLOR_NEAR(Pixel(13, 60), kGreen, 3) << SaveScreen("raw");
  // Half: x 90..150, centred at (120, 60).
  EXPECT_COLOR_NEAR(Pixel(148, 60), kRed, 3) << SaveScreen("raw");
  EXPECT_COLOR_NEAR(Pixel(120, 60), kGreen, 3) << SaveScreen("raw");
  EXPECT_COLOR_NEAR(Pixel(80, 5), kBlue, 2) << "the screen around them is the background's";
  // A later frame's contents show: the cube turns white.
  cube.GetComponent<engine::MeshRenderer>()->GetMaterial()->SetColor("_Color", Color::White());
  Step();
  EXPECT_COLOR_NEAR(Pixel(40, 60), kWhite, 3) << SaveScreen("raw2");
}

TEST_F(InterfacePixelsTest, TransparencyGroupsFadeWhatIsBelowThem) {
  // columns: the outer group's alpha, the inner group's alpha, whether the inner one
  // ignores the groups above it, the image's own alpha, the grey expected (of 255)
  struct Case {
    float outer, inner;
    bool ignore;
    float own;
    int grey;
  };
  const Case cases[] = {
      {1, 1, false, 1, 255}, {0.5f, 1, false, 1, 128}, {0.5f, 0.5f, false, 1, 64},
      {0.5f, 0.5f, true, 1, 128}, {0.5f, 1, false, 0.5f, 64}, {0, 1, false, 1, 0},
  };
  Background(Color::Black());
  engine::Canvas& canvas = MakeCanvas();
  auto& outerRect = Add<engine::RectTransform>(canvas, {100, 100});
  auto& outer = outerRect.GetGameObject().AddComponent<engine::CanvasGroup>();
  auto& innerRect = Add<engine::RectTransform>(outerRect, {100, 100});
  auto& inner = innerRect.GetGameObject().AddComponent<engine::CanvasGroup>();
  auto& image = Add<engine::Image>(innerRect, {40, 40});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.outer << " " << c.inner << " " << c.ignore << " " << c.own);
    outer.SetAlpha(c.outer);
    inner.SetAlpha(c.inner);
    inner.SetIgnoreParentGroups(c.ignore);
    image.SetColor(Color(1, 1, 1, c.own));
    Step();
    const Color32 expected{uint8_t(c.grey), uint8_t(c.grey), uint8_t(c.grey), 255};
    EXPECT_COLOR_NEAR(Centre(), expected, 3) << SaveScreen("group");
  }
  // A switched-off group counts for nothing.
  outer.SetAlpha(0);
  inner.SetAlpha(1);
  inner.SetIgnoreParentGroups(false);
  image.SetColor(Color::White());
  outer.SetEnabled(false);
  Step();
  EXPECT_COLOR_NEAR(Centre(), kWhite, 3);
}

TEST_F(InterfacePixelsTest, ALabelDrawsItsRichTextInsideItsRectangle) {
  Background(Color::Black());
  engine::Canvas& canvas = MakeCanvas();
  auto& label = Add<engine::Text>(canvas, {120, 40});
  label.SetFontSize(24);
  label.SetText("<color=red>WW</color>WW");
  Step();
  // The label covers x 20..140, y 40..80; its text starts at the top left.
  const int red = Count(20, 40, 140, 80, kRed, 40);
  const int white = Count(20, 40, 140, 80, kWhite, 40);
  EXPECT_GT(red, 40) << SaveScreen("label");
  EXPECT_GT(white, 40) << SaveScreen("label");
  EXPECT_EQ(Count(0, 0, 160, 120, kRed, 40), red) << "no text outside the rectangle";
  // The red letters come first, on the left.
  EXPECT_GT(Count(20, 40, 60, 80, kRed, 40), Count(60, 40, 140, 80, kRed, 40));
  // A longer text reaches further right; the label's colour tints the plain part.
  label.SetText("W");
  Step();
  const int one = Count(20, 40, 140, 80, kWhite, 40);
  EXPECT_GT(one, 10);
  EXPECT_LT(one, white);
  label.SetColor(Color::Blue());
  Step();
  EXPECT_EQ(Count(20, 40, 140, 80, kWhite, 40), 0) << SaveScreen("label-blue");
  EXPECT_GT(Count(20, 40, 140, 80, kBlue, 40), 10);
}

TEST_F(InterfacePixelsTest, ASlidersFillShowsItsValue) {
  Background(Color::Black());
  engine::Canvas& canvas = MakeCanvas();
  auto& slider = Add<engine::Slider>(canvas, {100, 20});
  auto& back = Add<engine::Image>(slider, {0, 0}, {0, 0}, "Background");
  back.SetColor(Color::Blue());
  auto* backRect = back.GetGameObject().GetComponent<engine::RectTransform>();
  backRect->SetAnchorMin({0, 0});
  backRect->SetAnchorMax({1, 1});
  auto& fill = Add<engine::Image>(slider, {0, 0}, {0, 0}, "Fill");
  fill.SetColor(Color::Red());
  slider.SetFillRect(fill.GetGameObject().GetComponent<engine::RectTransform>());
  // The slider covers x 30..130, y 50..70.
  for (float value : {0.25f, 0.5f, 1.0f}) {
    SCOPED_TRACE(value);
    slider.SetValue(value);
    Step();
    EXPECT_NEAR(Count(30, 50, 130, 70, kRed, 4), int(100 * value) * 20, 40) << SaveScreen("slider");
    EXPECT_NEAR(Count(30, 50, 130, 70, kBlue, 4), int(100 * (1 - value)) * 20, 40);
  }
}

TEST_F(InterfacePixelsTest, OverlaysDrawOverEveryCameraAndCameraCanvasesInTheirViewport) {
  // The game camera draws a red cube over blue; the interface camera, on the right half,
  // clears nothing and shows a camera canvas; an overlay sits over both.
  engine::Camera& game = MakeCamera({0, 0, -5}, Color::Blue(), "Game");
  game.SetCullingMask(1 << 0);
  MakePrimitive(engine::PrimitiveType::Cube, "Unlit/Color", Color::Red(), "Cube");
  engine::Camera& ui = MakeCamera({0, 0, -5}, Color::Black(), "UICamera");
  ui.SetClearFlags(engine::CameraClearFlags::Depth);
  ui.SetCullingMask(1 << 5);
  ui.SetDepth(1);
  ui.SetRect({0.5f, 0, 0.5f, 1});

  engine::Canvas& cameraCanvas = MakeCanvas("CameraCanvas");
  cameraCanvas.GetGameObject().SetLayer(5);
  cameraCanvas.SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
  cameraCanvas.SetWorldCamera(&ui);
  cameraCanvas.SetPlaneDistance(2);
  auto& band = Add<engine::Image>(cameraCanvas, {0, 10}, {}, "Band");
  band.SetColor(Color::Green());
  auto* bandRect = band.GetGameObject().GetComponent<engine::RectTransform>();
  bandRect->SetAnchorMin({0, 0.5f});
  bandRect->SetAnchorMax({1, 0.5f});
  bandRect->GetGameObject().SetLayer(5);

  engine::Canvas& overlay = MakeCanvas("Overlay");
  auto& corner = Add<engine::Image>(overlay, {20, 20}, {-60, -40}, "Corner");
  corner.SetColor(Color::White());
  Step();
  // The band runs across the interface camera's half only.
  EXPECT_COLOR_NEAR(Pixel(120, 60), kGreen, 3) << SaveScreen("canvases");
  EXPECT_COLOR_NEAR(Pixel(158, 60), kGreen, 3) << SaveScreen("canvases");
  EXPECT_COLOR_NEAR(Pixel(40, 60), kBlue, 3) << SaveScreen("canvases");
  EXPECT_COLOR_NEAR(Pixel(72, 60), kRed, 3) << SaveScreen("canvases") << ": the cube, left of the band";
  EXPECT_COLOR_NEAR(Pixel(120, 100), kBlue, 3) << "the interface camera cleared only depth";
  // The overlay's corner (x 10..30, y 10..30) is over the game camera's picture.
  EXPECT_COLOR_NEAR(Pixel(20, 20), kWhite, 3) << SaveScreen("canvases");
  // Interface canvases are not drawn by cameras without their layer.
  ui.SetCullingMask(1 << 0);
  Step();
  EXPECT_COLOR_NEAR(Pixel(150, 60), kBlue, 3) << SaveScreen("canvases-masked");
}

TEST_F(InterfacePixelsTest, ElementsOfOneTextureAreOneDraw) {
  Background(Color::Black());
  engine::Canvas& canvas = MakeCanvas();
  for (int i = 0; i < 100; ++i) {
    auto& image = Add<engine::Image>(canvas, {4, 4}, {float(i % 10) * 6 - 30, float(i / 10) * 6 - 30});
    image.SetColor(i % 2 ? Color::Red() : Color::Green());
  }
  Step();
  const int withImages = renderer_->Stats().drawCalls;
  EXPECT_EQ(Count(0, 0, 160, 120, kRed, 4), 50 * 16) << SaveScreen("many");
  // The background camera clears and draws nothing; the images are one draw.
  EXPECT_EQ(withImages, 1);
  auto& label = Add<engine::Text>(canvas, {100, 30}, {0, 40});
  label.SetText("text");
  Step();
  EXPECT_EQ(renderer_->Stats().drawCalls, 2) << "the labels' atlas is a texture of its own";
}

}  // namespace
