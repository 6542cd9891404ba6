/*
 * Works out how large an interface tree is and where its root canvas stands in the world. The
 * setters here and OnEnable lead to Refresh, which measures the canvas with Size, places its
 * Transform in PlaceSelf and has the rectangles below placed anew when the size changed. Nested
 * canvases ask their root for the scale factor, the pixels and the event camera, so the root's
 * settings hold for the whole tree. Canvas and scaler call each other: the scaler reads PixelRect
 * and the canvas divides by the factor, so PixelRect must not depend on the scale factor.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/InterfaceSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Canvas::Canvas() { HOTFIX_CTOR(); }

bool Canvas::IsRootCanvas() const {
  HOTFIX(IsRootCanvas);
  Transform* parent = GetTransform().Parent();
  // The search begins at the parent's object because it covers the object it starts on; begun here
  // it would find this canvas itself.
  return !parent || parent->GetGameObject().GetComponentInParent<Canvas>(true) == nullptr;
}

Canvas* Canvas::RootCanvas() const {
  HOTFIX(RootCanvas);
  const Canvas* root = this;
  // The walk goes on past the first canvas it meets, so the topmost wins: with A above B above C,
  // a call on C takes B first and then A.
  for (Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    if (auto* c = t->GetGameObject().GetComponent<Canvas>()) root = c;
  }
  return const_cast<Canvas*>(root);
}

Camera* Canvas::WorldCamera() const {
  HOTFIX(WorldCamera);
  return worldCamera_.Get();
}

void Canvas::SetWorldCamera(Camera* camera) {
  HOTFIX(SetWorldCamera, camera);
  worldCamera_ = camera;
  // A nested canvas only stores the value, since placing reads the root's own fields.
  if (IsRootCanvas()) Refresh();
}

void Canvas::SetRenderMode(RenderMode m) {
  HOTFIX(SetRenderMode, m);
  renderMode_ = m;
  if (IsRootCanvas()) Refresh();
}

void Canvas::SetPlaneDistance(float d) {
  HOTFIX(SetPlaneDistance, d);
  planeDistance_ = d;
  if (IsRootCanvas()) Refresh();
}

float Canvas::ScaleFactor() const {
  HOTFIX(ScaleFactor);
  const Canvas* root = RootCanvas();
  if (auto* scaler = root->GetGameObject().GetComponent<CanvasScaler>()) return scaler->ScaleFactor();
  return 1.0f;
}

Camera* Canvas::PlacingCamera() const {
  // Null also for a WorldSpace canvas and for a camera that is gone; PixelRect then answers the
  // whole screen and PlaceSelf places the canvas as an overlay.
  return renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.Get() : nullptr;
}

Rect Canvas::PixelRect() const {
  HOTFIX(PixelRect);
  const Canvas* root = RootCanvas();
  if (Camera* cam = root->PlacingCamera()) return cam->PixelRect();
  return {0, 0, float(Screen::Width()), float(Screen::Height())};
}

Vector2 Canvas::Size() const {
  HOTFIX(Size);
  if (!IsRootCanvas()) {
    // A nested canvas is as large as its own rectangle, and without one as large as the root.
    if (auto* rt = GetGameObject().GetComponent<RectTransform>()) return rt->GetRect().Size();
    return RootCanvas()->Size();
  }
  // Set only while Refresh takes up moves, so that code asking for the size then still gets the
  // one the rectangles were laid out for.
  if (answerLaidOutSize_) return laidOutSize_;
  if (renderMode_ == RenderMode::WorldSpace) {
    auto* rt = GetGameObject().GetComponent<RectTransform>();
    return rt ? rt->SizeDelta() : Vector2(0.0f);
  }
  float f = ScaleFactor();
  // For example, 1500 x 2668 pixels at factor 2 make 750 x 1334 canvas units.
  return PixelRect().Size() / (f > 0 ? f : 1.0f);
}

Camera* Canvas::EventCamera() const {
  HOTFIX(EventCamera);
  const Canvas* root = RootCanvas();
  switch (root->renderMode_) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return root->worldCamera_.Get();
    case RenderMode::WorldSpace:
      // Only a WorldSpace canvas falls back to the main camera. A ScreenSpaceCamera canvas without
      // a live camera answers null, in keeping with its placing as an overlay.
      return root->worldCamera_ ? root->worldCamera_.Get() : Camera::Main();
  }
  return nullptr;
}

void Canvas::PlaceSelf() {
  if (renderMode_ == RenderMode::WorldSpace) return;
  auto* rt = GetGameObject().GetComponent<RectTransform>();
  // The Transform stands at the rectangle's pivot, so the pivot decides which point of the covered
  // area the position below names.
  const Vector2 pivot = rt ? rt->Pivot() : Vector2(0.5f);
  const float f = ScaleFactor();
  Vector3 position;
  Quaternion rotation = math::kIdentity;
  float scale;
  if (Camera* cam = PlacingCamera()) {
    const Rect px = cam->PixelRect();
    const float d = planeDistance_;
    // The height the camera sees, in world units, at distance d. With a 60 degree view and d = 100
    // it is 2 * 100 * tan(30°), about 115.5; a viewport 1000 pixels high then gives 0.1155 units
    // per pixel. The lower bound keeps an orthographic size of 0 from shrinking the canvas to
    // nothing.
    const float visibleHeight = cam->Orthographic() ? 2 * std::max(std::abs(cam->OrthographicSize()), 0.00001f)
                                                    : 2 * d * std::tan(cam->FieldOfView() * 0.5f * math::kDeg2Rad);
    const float unitsPerPixel = px.height > 0 ? visibleHeight / px.height : 0.0f;
    const float visibleWidth = unitsPerPixel * px.width;
    const Transform& ct = cam->GetTransform();
    rotation = ct.Rotation();
    // A pivot of 0.5 lies on the camera's axis; others are shifted by their share of the visible
    // area, in the camera's own directions.
    position = ct.Position() + rotation * Vector3((pivot.x - 0.5f) * visibleWidth, (pivot.y - 0.5f) * visibleHeight, d);
    scale = unitsPerPixel * f;
  } else {
    const Rect px = PixelRect();
    // On a 1920 x 1080 screen a centred pivot lands at (960, 540, 0).
    position = {px.x + px.width * pivot.x, px.y + px.height * pivot.y, 0};
    scale = f;
  }
  Transform& t = GetTransform();
  // Refresh runs every frame, so the Transform is written only where a value differs.
  if (t.Position() != position) t.SetPosition(position);
  if (t.Rotation() != rotation) t.SetRotation(rotation);
  // Divides the parent's scale out, so that the world scale comes to `scale`: 2 under a parent
  // scaled by 4 gives a local 0.5. An axis the parent scales to 0 cannot be divided and takes
  // `scale` as it is.
  Vector3 parentScale = t.Parent() ? t.Parent()->LossyScale() : Vector3(1.0f);
  Vector3 local{parentScale.x != 0 ? scale / parentScale.x : scale, parentScale.y != 0 ? scale / parentScale.y : scale,
                parentScale.z != 0 ? scale / parentScale.z : scale};
  if (t.LocalScale() != local) t.SetLocalScale(local);
}

void Canvas::Refresh() {
  HOTFIX(Refresh);
  if (!IsRootCanvas()) {
    RootCanvas()->Refresh();
    return;
  }
  const Vector2 size = Size();
  const bool resized = laidOut_ && size != laidOutSize_;
  if (resized) {
    // Moves made under the old size are taken up under it, then all is placed anew.
    answerLaidOutSize_ = true;
    RectTransform::TakeUpBelow(GetTransform());
    answerLaidOutSize_ = false;
  }
  PlaceSelf();
  // Replaced only after TakeUpBelow, which still needed the earlier size through Size().
  laidOutSize_ = size;
  const bool first = !laidOut_;
  laidOut_ = true;
  // With an unchanged size only the canvas's own Transform is renewed; the rectangles below are
  // left to the layout pass.
  if (resized || first) RectTransform::PlaceBelow(GetTransform());
}

void Canvas::OnEnable() {
  HOTFIX(OnEnable);
  // Nested canvases register too; the interface system skips them while they have a canvas above
  // them.
  Engine::Current().System<InterfaceSystem>().Register(*this);
  if (IsRootCanvas()) Refresh();
}

void Canvas::OnDisable() {
  HOTFIX(OnDisable);
  // FindSystem may answer null, and then there is no list to leave.
  if (auto* s = Engine::Current().FindSystem<InterfaceSystem>()) s->Unregister(*this);
}

CanvasScaler::CanvasScaler() { HOTFIX_CTOR(); }

void CanvasScaler::SetMatchWidthOrHeight(float m) {
  HOTFIX(SetMatchWidthOrHeight, m);
  match_ = std::clamp(m, 0.0f, 1.0f);
}

// Blends the two ratios as powers of two. With 1500 x 1334 pixels against 750 x 1334 the
// logarithms are 1 and 0: match 0 gives 2, match 1 gives 1, and match 0.5 gives about 1.414.
float CanvasScaler::ScaleFactor() const {
  HOTFIX(ScaleFactor);
  if (mode_ == ScaleMode::ConstantPixelSize || reference_.x <= 0 || reference_.y <= 0) return 1.0f;
  auto* canvas = GetGameObject().GetComponent<Canvas>();
  // PixelRect and not Size, because Size divides by this very factor and would call back here
  // without end.
  const Vector2 pixels = canvas ? canvas->PixelRect().Size() : Vector2(float(Screen::Width()), float(Screen::Height()));
  // An empty viewport has no usable logarithm, so the factor stays 1.
  if (pixels.x <= 0 || pixels.y <= 0) return 1.0f;
  float logWidth = std::log2(pixels.x / reference_.x);
  float logHeight = std::log2(pixels.y / reference_.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

void Canvas::Bind(reflect::ClassBuilder<Canvas>& c) {
  c.Namespace("Engine").Base<Component>().Doc(
      "The root of an interface tree, over the screen or facing a camera; its size is the pixels it covers over its "
      "scale factor. A root canvas places its own Transform.");
  c.Property("renderMode", &Canvas::GetRenderMode, &Canvas::SetRenderMode);
  c.Property("sortingOrder", &Canvas::SortingOrder, &Canvas::SetSortingOrder).Doc("higher orders lie above lower ones");
  c.Property("worldCamera", &Canvas::WorldCamera, &Canvas::SetWorldCamera)
      .Doc("the camera a ScreenSpaceCamera canvas faces (a WorldSpace canvas's camera for pointer tests)");
  c.Property("planeDistance", &Canvas::PlaneDistance, &Canvas::SetPlaneDistance).Doc("how far in front of its camera it lies");
  c.Property("isRootCanvas", &Canvas::IsRootCanvas).Doc("no canvas above it in the hierarchy");
  c.Property("rootCanvas", &Canvas::RootCanvas);
  c.Property("scaleFactor", &Canvas::ScaleFactor).Doc("the root canvas's scaler factor (1 without a scaler)");
  c.Property("pixelRect", &Canvas::PixelRect).Doc("the pixels it covers: the screen, or its camera's viewport");
  c.Property("size", &Canvas::Size).Doc("the canvas size in canvas units");
  c.Property("eventCamera", &Canvas::EventCamera).Doc("the camera its elements are seen through; nil for an overlay");
  c.Method("Refresh", &Canvas::Refresh).Doc("places the root canvas now (the layout pass does it every frame)");
}

void CanvasScaler::Bind(reflect::ClassBuilder<CanvasScaler>& c) {
  c.Namespace("Engine").Base<Component>().Doc("Scales a canvas with the pixels it covers against a reference resolution.");
  c.NestedEnum<ScaleMode>([](reflect::EnumBuilder<ScaleMode>& e) {
    e.Name("ScaleMode").Doc("How a canvas scaler scales.");
    e.Value("ConstantPixelSize", ScaleMode::ConstantPixelSize).Value("ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize);
  });
  c.Property("uiScaleMode", &CanvasScaler::UiScaleMode, &CanvasScaler::SetUiScaleMode);
  c.Property("referenceResolution", &CanvasScaler::ReferenceResolution, &CanvasScaler::SetReferenceResolution);
  c.Property("matchWidthOrHeight", &CanvasScaler::MatchWidthOrHeight, &CanvasScaler::SetMatchWidthOrHeight)
      .Doc("0 follows the width, 1 the height; clamped to 0..1");
  c.Property("scaleFactor", &CanvasScaler::ScaleFactor);
}

}  // namespace engine
