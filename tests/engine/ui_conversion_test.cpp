// Screen points to interface rectangles: for an overlay canvas and through a camera, and
// the battle interface's road from a world point through the main camera to a canvas
// point seen through the interface camera.

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "support/EngineFixture.h"
#include "support/MathExpect.h"

using namespace engine;
using testsupport::ExpectNear;
using testsupport::ExpectNear2;

namespace {

// Screen and canvas conversions pass through float matrices: a hundredth of a pixel.
constexpr float kConvertedEps = 1e-2f;

enum class Seen { Overlay, PerspectiveCamera, OrthographicCamera };

class UiConversionTest : public testsupport::EngineTest {
 protected:
  // The battle interface's canvas on a 1080 x 1920 screen, seen the given way; the
  // interface camera sits away from the battle and looks along -x.
  Canvas& MakeCanvas(Seen seen) {
    Screen::SetResolution(1080, 1920);
    GameObject& root = GameObject::Create("UIRoot");
    root.AddComponent<RectTransform>();
    Canvas& canvas = root.AddComponent<Canvas>();
    root.AddComponent<CanvasScaler>();
    if (seen != Seen::Overlay) {
      GameObject& camGo = GameObject::Create("UICamera");
      camGo.SetTag("GuiCamera");
      camGo.GetTransform().SetPosition({500, 20, 30});
      camGo.GetTransform().SetEulerAngles({0, -90, 0});
      uiCamera_ = &camGo.AddComponent<Camera>();
      uiCamera_->SetOrthographic(seen == Seen::OrthographicCamera);
      canvas.SetRenderMode(RenderMode::ScreenSpaceCamera);
      canvas.SetWorldCamera(uiCamera_);
    }
    return canvas;
  }
  RectTransform& MakeRect(Component& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject& go = GameObject::Create("Rect");
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.SetAnchorMin(anchor);
    rt.SetAnchorMax(anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
  }
  Camera* uiCamera_ = nullptr;
};

TEST_F(UiConversionTest, ScreenPointsToLocalPointsAlikeForEveryWayOfSeeingTheCanvas) {
  for (Seen seen : {Seen::Overlay, Seen::PerspectiveCamera, Seen::OrthographicCamera}) {
    SCOPED_TRACE(int(seen));
    Canvas& canvas = MakeCanvas(seen);
    Camera* cam = canvas.EventCamera();
    EXPECT_EQ(cam, uiCamera_);
    RectTransform& root = *canvas.GetGameObject().GetComponent<RectTransform>();
    RectTransform& hp = MakeRect(canvas, {1, 1}, {-100, -50}, {200, 80});  // pivot at (936, 1848) px
    // columns: screen point, local point in the canvas root (from its centre), in hp
    struct Case {
      Vector2 screen, inRoot, inHp;
    } cases[] = {
        {{540, 960}, {0, 0}, {-275, -616.67f}},
        {{936, 1848}, {275, 616.67f}, {0, 0}},
        {{946, 1848}, {275 + 10 / 1.44f, 616.67f}, {10 / 1.44f, 0}},
        {{0, 0}, {-375, -666.67f}, {-650, -1283.33f}},
    };
    for (const Case& c : cases) {
      Vector2 local{-1};
      ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(&root, c.screen, cam, local));
      ExpectNear2(local, c.inRoot, kConvertedEps);
      ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(&hp, c.screen, cam, local));
      ExpectNear2(local, c.inHp, kConvertedEps);
      EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(&hp, c.screen, cam), hp.GetRect().Contains(c.inHp));
    }
    // A rectangle's world position is where it is seen on the screen.
    ExpectNear2(RectTransformUtility::WorldToScreenPoint(cam, hp.GetTransform().Position()), {936, 1848}, kConvertedEps);
    GameObject::DestroyImmediate(&canvas.GetGameObject());
    if (uiCamera_) GameObject::DestroyImmediate(&uiCamera_->GetGameObject());
    uiCamera_ = nullptr;
  }
}

TEST_F(UiConversionTest, WorldPointThroughTheMainCameraToACanvasPoint) {
  Canvas& canvas = MakeCanvas(Seen::PerspectiveCamera);
  GameObject& mainGo = GameObject::Create("Main Camera");
  mainGo.SetTag("MainCamera");
  mainGo.GetTransform().SetPosition({0, 18, -8});
  mainGo.GetTransform().LookAt({0, 0, 2});
  Camera& main = mainGo.AddComponent<Camera>();
  main.SetFieldOfView(22.488756f / (1080.0f / 1920.0f));
  RectTransform& parent = MakeRect(canvas, {0.5f, 0.5f}, {0, 0}, {750, 1333.33f});
  RectTransform& bar = MakeRect(parent, {0.5f, 0.5f}, {0, 0}, {120, 16});
  // A unit's head: to a screen point with the main camera, to a canvas point of the
  // parent through the interface camera; the bar placed there is seen over the head.
  for (Vector3 head : {Vector3{0, 2, 2}, Vector3{3, 2, 6}, Vector3{-4, 1, -1}}) {
    const Vector3 screen = main.WorldToScreenPoint(head);
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(&parent, Vector2(screen), uiCamera_, local));
    bar.SetAnchoredPosition(local);
    ExpectNear2(Vector2(uiCamera_->WorldToScreenPoint(bar.GetTransform().Position())), Vector2(screen), 0.05f);
  }
}

TEST_F(UiConversionTest, ConversionsFailWhenTheRayMissesThePlane) {
  Canvas& canvas = MakeCanvas(Seen::PerspectiveCamera);
  RectTransform& card = MakeRect(canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
  Vector2 local{7, 7};
  // Edge-on to the camera: the ray runs along the plane.
  card.GetTransform().SetLocalEulerAngles({0, 90, 0});
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(&card, {540, 960}, uiCamera_, local));
  EXPECT_EQ(local, Vector2(7, 7)) << "the out value stays";
  // Behind the camera.
  card.GetTransform().SetLocalEulerAngles({0, 0, 0});
  canvas.SetPlaneDistance(-20);
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(&card, {540, 960}, uiCamera_, local));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(&card, {540, 960}, uiCamera_));
  canvas.SetPlaneDistance(20);
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(&card, {540, 960}, uiCamera_));
  // Overlays see along +z: a rectangle turned edge-on is missed too; none at all fails.
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {540, 960}, nullptr, local));
}

TEST_F(UiConversionTest, ANarrowedInterfaceCameraNarrowsItsCanvas) {
  Canvas& canvas = MakeCanvas(Seen::OrthographicCamera);
  uiCamera_->SetRect({0.25f, 0, 0.5f, 1});  // a viewport 540 pixels wide
  RectTransform& root = *canvas.GetGameObject().GetComponent<RectTransform>();
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(&root, {270, 0}, uiCamera_, local));
  ExpectNear2(local, -root.GetRect().Size() * 0.5f, kConvertedEps);
  ExpectNear2(root.GetRect().Size(), Vector2(540, 1920) / canvas.ScaleFactor(), kConvertedEps);
}

}  // namespace
