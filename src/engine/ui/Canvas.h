#pragma once
// A canvas: the root of an interface tree, drawn over the screen or through a camera. Its
// size is the screen's divided by the scale factor of its scaler.

#include <string_view>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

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
  void SetRenderMode(RenderMode m) {
    HOTFIX(SetRenderMode, m);
    renderMode_ = m;
  }
  int SortingOrder() const {
    HOTFIX(SortingOrder);
    return sortingOrder_;
  }
  void SetSortingOrder(int order) {
    HOTFIX(SetSortingOrder, order);
    sortingOrder_ = order;
  }

  // No canvas above it in the hierarchy.
  bool IsRootCanvas() const;
  float ScaleFactor() const;
  // The canvas size in canvas units.
  Vector2 Size() const;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Scales a canvas with the screen: with ScaleWithScreenSize the factor blends the width
// and height ratios to the reference resolution, logarithmically, by `match` (0: width,
// 1: height).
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
