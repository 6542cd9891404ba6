// Interface rectangles place their Transforms: anchors and pivots, moves made on the
// Transform, re-parenting, a new screen size, and the root canvas in each render mode.

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "support/MathExpect.h"

using namespace engine;
using testsupport::ExpectNear;
using testsupport::ExpectNear2;

namespace {

class UiLayoutTest : public testsupport::EngineTest {
 protected:
  // An overlay canvas scaled to the design width.
  Canvas& MakeCanvas() {
    GameObject& root = GameObject::Create("UIRoot");
    root.AddComponent<RectTransform>();
    Canvas& canvas = root.AddComponent<Canvas>();
    root.AddComponent<CanvasScaler>();
    return canvas;
  }
  RectTransform& MakeRect(const std::string& name, Component& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                          Vector2 size) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.SetAnchorMin(anchorMin);
    rt.SetAnchorMax(anchorMax);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
  }
};

TEST_F(UiLayoutTest, AnchorsPlaceTheTransformAtOnce) {
  Screen::SetResolution(1080, 1920);  // scale 1.44, canvas 750 x 1333.33
  Canvas& canvas = MakeCanvas();
  const float h = 1920 / 1.44f;
  // columns: anchors, pivot, anchored position, size, expected local position, rect size
  struct Case {
    Vector2 amin, amax, pivot, pos, size;
    Vector2 local, rect;
  } cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {10, 20}, {100, 50}},
      {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-100, -50}, {200, 80}, {375 - 100, h / 2 - 50}, {200, 80}},
      {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {60, 60}, {-375, -h / 2}, {60, 60}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {0, 0}, {650, h - 200}},
      {{0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 120}, {0, h / 2 - 30}, {750, 120}},
  };
  for (const Case& c : cases) {
    GameObject& go = GameObject::Create("Element");
    go.GetTransform().SetParent(&canvas.GetTransform(), false);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.SetPivot(c.pivot);
    rt.SetAnchorMin(c.amin);
    rt.SetAnchorMax(c.amax);
    rt.SetSizeDelta(c.size);
    rt.SetAnchoredPosition(c.pos);
    const Vector3 local = go.GetTransform().LocalPosition();
    ExpectNear2({local.x, local.y}, c.local, 1e-2f);
    ExpectNear2(rt.GetRect().Size(), c.rect, 1e-2f);
    ExpectNear2(rt.AnchoredPosition(), c.pos);
  }
}

TEST_F(UiLayoutTest, OverlayCanvasCoversTheScreenInPixels) {
  Screen::SetResolution(1080, 1920);
  Canvas& canvas = MakeCanvas();
  canvas.Refresh();
  ExpectNear(canvas.GetTransform().Position(), {540, 960, 0});
  ExpectNear(canvas.GetTransform().LocalScale(), Vector3(1.44f));
  RectTransform& corner = MakeRect("Corner", canvas, {1, 1}, {1, 1}, {-100, -50}, {200, 80});
  // Canvas units times the scale factor are pixels from the screen's lower left.
  ExpectNear(corner.GetTransform().Position(), {1080 - 144, 1920 - 72, 0}, 1e-2f);
  const auto corners = corner.GetWorldCorners();
  ExpectNear(corners[0], {1080 - 288, 1920 - 72 - 57.6f, 0}, 1e-2f);
  ExpectNear(corners[2], {1080, 1920 - 72 + 57.6f, 0}, 1e-2f);
}

TEST_F(UiLayoutTest, MovesOfTheTransformAreTakenUp) {
  Canvas& canvas = MakeCanvas();
  RectTransform& top = MakeRect("Top", canvas, {0.5f, 1}, {0.5f, 1}, {0, -100}, {100, 100});
  Transform& t = top.GetTransform();
  // A local move.
  t.SetLocalPosition({0, 0, 5});
  ExpectNear2(top.AnchoredPosition(), {0, -667});
  EXPECT_EQ(t.LocalPosition().z, 5.0f) << "z stays the Transform's";
  // A world move (the canvas has scale 1 and sits at the screen's centre).
  t.SetPosition({375 + 30, 1334 - 40, 0});
  ExpectNear2(top.AnchoredPosition(), {30, -40});
  // A resize of the parent keeps the anchored positions below it.
  RectTransform& panel = MakeRect("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  RectTransform& item = MakeRect("Item", panel, {0, 1}, {0, 1}, {20, -20}, {50, 50});
  item.GetTransform().SetLocalPosition({-170, 170, 0});  // taken up under the old size: (30, -30)
  panel.SetSizeDelta({600, 200});
  ExpectNear2(item.AnchoredPosition(), {30, -30});
  ExpectNear(item.GetTransform().LocalPosition(), {-300 + 30, 100 - 30, 0});
}

TEST_F(UiLayoutTest, ReparentingKeepsTheWorldPoseOrTheAnchoredPosition) {
  Canvas& canvas = MakeCanvas();
  RectTransform& left = MakeRect("Left", canvas, {0, 0.5f}, {0, 0.5f}, {200, 0}, {300, 300});
  RectTransform& right = MakeRect("Right", canvas, {1, 0.5f}, {1, 0.5f}, {-200, 0}, {300, 300});
  RectTransform& icon = MakeRect("Icon", left, {1, 1}, {1, 1}, {-10, -10}, {20, 20});
  const Vector3 world = icon.GetTransform().Position();
  // Keeping the world pose: the anchored position follows.
  icon.GetTransform().SetParent(&right.GetTransform(), true);
  ExpectNear(icon.GetTransform().Position(), world, 1e-3f);
  ExpectNear2(icon.AnchoredPosition(), {-10 - (750 - 400), -10});
  // Keeping the local pose: the anchored position stays, the new parent places it.
  icon.SetAnchoredPosition({-5, -5});
  icon.GetTransform().SetParent(&left.GetTransform(), false);
  Step();
  ExpectNear2(icon.AnchoredPosition(), {-5, -5});
  ExpectNear(icon.GetTransform().Position(), {200 + 150 - 5, 667 + 150 - 5, 0}, 1e-3f);
}

TEST_F(UiLayoutTest, ANewScreenSizeKeepsTheAnchoredPositions) {
  Canvas& canvas = MakeCanvas();
  RectTransform& hp = MakeRect("HP", canvas, {0.5f, 1}, {0.5f, 1}, {0, -120}, {300, 40});
  RectTransform& bar = MakeRect("Bar", canvas, {0, 0}, {1, 0}, {0, 80}, {0, 60});
  Step();
  hp.GetTransform().SetLocalPosition({10, 667 - 100, 0});  // moved before the change: (10, -100)
  Screen::SetResolution(1080, 2340);  // canvas 750 x 1625
  Step();
  ExpectNear2(hp.AnchoredPosition(), {10, -100});
  ExpectNear(hp.GetTransform().Position(), {540 + 10 * 1.44f, 2340 - 100 * 1.44f, 0}, 1e-2f);
  ExpectNear2(bar.AnchoredPosition(), {0, 80});
  EXPECT_NEAR(bar.GetRect().width, 750, 1e-3f);
}

TEST_F(UiLayoutTest, ComponentsHearWhenTheirRectangleChangesSize) {
  struct Ticks : Component, IRectTransformSizeHandler {
    std::vector<Vector2> sizes;
    void OnRectTransformDimensionsChange() override { sizes.push_back(GetComponent<RectTransform>()->GetRect().Size()); }
  };
  Canvas& canvas = MakeCanvas();
  RectTransform& panel = MakeRect("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
  RectTransform& fill = MakeRect("Fill", panel, {0, 0}, {1, 1}, {0, 0}, {-20, 0});
  Ticks& ticks = fill.GetGameObject().AddComponent<Ticks>();  // after the first placement
  Step();
  fill.SetAnchoredPosition({5, 0});  // a move, not a new size
  panel.SetSizeDelta({300, 100});    // the parent's size reaches the stretched child
  Screen::SetResolution(1080, 1920); // a new canvas size does not: the panel's size is its own
  Step();
  fill.SetAnchorMax({0.5f, 1});
  EXPECT_EQ(ticks.sizes, (std::vector<Vector2>{{280, 100}, {130, 100}}));
}

TEST_F(UiLayoutTest, CameraCanvasFacesItsCameraAndCoversItsViewport) {
  Screen::SetResolution(1080, 1920);
  GameObject& camGo = GameObject::Create("UICamera");
  camGo.GetTransform().SetPosition({1000, 0, 0});
  camGo.GetTransform().SetEulerAngles({0, 90, 0});
  Camera& cam = camGo.AddComponent<Camera>();
  cam.SetRect({0.1f, 0, 0.8f, 1});
  Canvas& canvas = MakeCanvas();
  canvas.SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas.SetWorldCamera(&cam);
  canvas.SetPlaneDistance(50);
  canvas.Refresh();
  // The canvas covers the viewport: 864 x 1920 pixels, its scaler's factor from those.
  ExpectNear2(canvas.PixelRect().Size(), {864, 1920});
  ExpectNear2(canvas.Size(), Vector2(864, 1920) / canvas.ScaleFactor(), 1e-2f);
  ExpectNear(canvas.GetTransform().Position(), camGo.GetTransform().Position() + camGo.GetTransform().Forward() * 50.0f, 1e-3f);
  RectTransform& corner = MakeRect("Corner", canvas, {0, 0}, {0, 0}, {0, 0}, {10, 10});
  corner.SetPivot({0, 0});
  ExpectNear(cam.WorldToScreenPoint(corner.GetTransform().Position()), {108, 0, 50}, 1e-2f);
  RectTransform& far = MakeRect("Far", canvas, {1, 1}, {1, 1}, {0, 0}, {10, 10});
  ExpectNear(cam.WorldToScreenPoint(far.GetTransform().Position()), {972, 1920, 50}, 1e-2f);
  // Moving the camera moves the canvas at the next layout pass.
  camGo.GetTransform().SetPosition({0, 0, 0});
  Step();
  ExpectNear(cam.WorldToScreenPoint(far.GetTransform().Position()), {972, 1920, 50}, 1e-2f);
}

}  // namespace
