#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Canvas::Canvas() { HOTFIX_CTOR(); }

bool Canvas::IsRootCanvas() const {
  HOTFIX(IsRootCanvas);
  Transform* parent = GetTransform().Parent();
  return !parent || parent->GetGameObject().GetComponentInParent<Canvas>(true) == nullptr;
}

float Canvas::ScaleFactor() const {
  HOTFIX(ScaleFactor);
  if (!IsRootCanvas()) {
    return GetTransform().Parent()->GetGameObject().GetComponentInParent<Canvas>(true)->ScaleFactor();
  }
  if (auto* scaler = GetGameObject().GetComponent<CanvasScaler>()) return scaler->ScaleFactor();
  return 1.0f;
}

Vector2 Canvas::Size() const {
  HOTFIX(Size);
  float f = ScaleFactor();
  return Vector2(float(Screen::Width()), float(Screen::Height())) / (f > 0 ? f : 1.0f);
}

CanvasScaler::CanvasScaler() { HOTFIX_CTOR(); }

void CanvasScaler::SetMatchWidthOrHeight(float m) {
  HOTFIX(SetMatchWidthOrHeight, m);
  match_ = std::clamp(m, 0.0f, 1.0f);
}

float CanvasScaler::ScaleFactor() const {
  HOTFIX(ScaleFactor);
  if (mode_ == ScaleMode::ConstantPixelSize || reference_.x <= 0 || reference_.y <= 0) return 1.0f;
  float logWidth = std::log2(float(Screen::Width()) / reference_.x);
  float logHeight = std::log2(float(Screen::Height()) / reference_.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

void Canvas::Bind(reflect::ClassBuilder<Canvas>& c) {
  c.Namespace("Engine").Base<Component>().Doc("The root of an interface tree; its size is the screen's over its scale factor.");
  c.Property("renderMode", &Canvas::GetRenderMode, &Canvas::SetRenderMode);
  c.Property("sortingOrder", &Canvas::SortingOrder, &Canvas::SetSortingOrder);
  c.Property("isRootCanvas", &Canvas::IsRootCanvas).Doc("no canvas above it in the hierarchy");
  c.Property("scaleFactor", &Canvas::ScaleFactor).Doc("the root canvas's scaler factor (1 without a scaler)");
  c.Property("size", &Canvas::Size).Doc("the canvas size in canvas units");
}

void CanvasScaler::Bind(reflect::ClassBuilder<CanvasScaler>& c) {
  c.Namespace("Engine").Base<Component>().Doc("Scales a canvas with the screen against a reference resolution.");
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
