#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"

namespace engine {

bool Canvas::IsRootCanvas() const {
  Transform* parent = GetTransform().Parent();
  return !parent || parent->GetGameObject().GetComponentInParent<Canvas>(true) == nullptr;
}

float Canvas::ScaleFactor() const {
  if (!IsRootCanvas()) {
    return GetTransform().Parent()->GetGameObject().GetComponentInParent<Canvas>(true)->ScaleFactor();
  }
  if (auto* scaler = GetGameObject().GetComponent<CanvasScaler>()) return scaler->ScaleFactor();
  return 1.0f;
}

Vector2 Canvas::Size() const {
  float f = ScaleFactor();
  return Vector2(float(Screen::Width()), float(Screen::Height())) / (f > 0 ? f : 1.0f);
}

void CanvasScaler::SetMatchWidthOrHeight(float m) { match_ = std::clamp(m, 0.0f, 1.0f); }

float CanvasScaler::ScaleFactor() const {
  if (mode_ == ScaleMode::ConstantPixelSize || reference_.x <= 0 || reference_.y <= 0) return 1.0f;
  float logWidth = std::log2(float(Screen::Width()) / reference_.x);
  float logHeight = std::log2(float(Screen::Height()) / reference_.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

}  // namespace engine
