#pragma once
// A canvas: the root of an interface tree, drawn over the screen or through a camera.
//
// A root canvas (no canvas above it) places its own Transform, so that the rectangles
// below it have their world places:
// - ScreenSpaceOverlay: world units are screen pixels; the canvas covers the screen, its
//   lower-left corner at the world origin, scaled by its scale factor.
// - ScreenSpaceCamera with a live worldCamera: the canvas faces the camera planeDistance
//   in front of it, turned as the camera is, and covers the camera's viewport exactly;
//   without a live camera it is placed as an overlay.
// - WorldSpace: its Transform is left alone and its size is its rectangle's size delta.
// Its size in canvas units is the covered pixels (the screen, or the camera's viewport)
// over the scale factor of its scaler. It places itself when it is enabled and when its
// render mode, camera or plane distance is set, and lays out everything below it in the
// frame's layout pass (at the start of every frame, after input) and on demand before a
// conversion; a change of its size (a new screen resolution) keeps the anchored positions
// of the rectangles below it.

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
  SCRIPT_CLASS(Canvas)

 public:
  Canvas();
  std::string_view TypeName() const override { return "Canvas"; }

  RenderMode GetRenderMode() const {
    HOTFIX(GetRenderMode);
    return renderMode_;
  }
  void SetRenderMode(RenderMode m);
  int SortingOrder() const {
    HOTFIX(SortingOrder);
    return sortingOrder_;
  }
  void SetSortingOrder(int order) {
    HOTFIX(SetSortingOrder, order);
    sortingOrder_ = order;
  }
  // The camera a ScreenSpaceCamera canvas faces, and that a WorldSpace canvas is seen
  // through for pointer tests (the main camera when none is set).
  Camera* WorldCamera() const;
  void SetWorldCamera(Camera* camera);
  float PlaneDistance() const {
    HOTFIX(PlaneDistance);
    return planeDistance_;
  }
  void SetPlaneDistance(float d);

  // No canvas above it in the hierarchy.
  bool IsRootCanvas() const;
  // The root canvas of its tree (itself when it is one).
  Canvas* RootCanvas() const;
  float ScaleFactor() const;
  // The pixels it covers: the screen, or its camera's viewport.
  Rect PixelRect() const;
  // The canvas size in canvas units.
  Vector2 Size() const;
  // The camera through which its elements are seen for conversions and pointer tests:
  // null for an overlay canvas.
  Camera* EventCamera() const;

  // Places a root canvas (and, when its size changed, everything below it) now.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Whether a live camera places it.
  Camera* PlacingCamera() const;
  void PlaceSelf();

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  Ref<Camera> worldCamera_;
  float planeDistance_ = 100;
  // The size the rectangles below were last laid out for.
  Vector2 laidOutSize_{0.0f};
  bool laidOut_ = false;
  // While set, Size() answers the earlier size (to take up moves made under it).
  bool answerLaidOutSize_ = false;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Scales a canvas with the pixels it covers: with ScaleWithScreenSize the factor blends
// the width and height ratios to the reference resolution, logarithmically, by `match`
// (0: width, 1: height).
class CanvasScaler : public Component {
  SCRIPT_CLASS(CanvasScaler)

 public:
  CanvasScaler();
  std::string_view TypeName() const override { return "CanvasScaler"; }

  ScaleMode UiScaleMode() const {
    HOTFIX(UiScaleMode);
    return mode_;
  }
  void SetUiScaleMode(ScaleMode m) {
    HOTFIX(SetUiScaleMode, m);
    mode_ = m;
  }
  Vector2 ReferenceResolution() const {
    HOTFIX(ReferenceResolution);
    return reference_;
  }
  void SetReferenceResolution(Vector2 r) {
    HOTFIX(SetReferenceResolution, r);
    reference_ = r;
  }
  float MatchWidthOrHeight() const {
    HOTFIX(MatchWidthOrHeight);
    return match_;
  }
  void SetMatchWidthOrHeight(float m);
  float ScaleFactor() const;

 private:
  ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
  Vector2 reference_{750, 1334};
  float match_ = 0;
};

}  // namespace engine
