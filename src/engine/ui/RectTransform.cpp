#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 delta = v - OffsetMin();
  sizeDelta_ -= delta;
  anchoredPosition_ += delta * (Vector2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 delta = v - OffsetMax();
  sizeDelta_ += delta;
  anchoredPosition_ += delta * pivot_;
}

Vector2 RectTransform::ParentSize() const {
  Transform* parent = GetTransform().Parent();
  if (parent) {
    if (auto* rt = parent->GetGameObject().GetComponent<RectTransform>()) return rt->GetRect().Size();
  }
  if (auto* canvas = GetGameObject().GetComponentInParent<Canvas>(true)) return canvas->Size();
  return {0, 0};
}

Rect RectTransform::GetRect() const {
  if (auto* canvas = GetGameObject().GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
    Vector2 s = canvas->Size();
    return {-s.x * pivot_.x, -s.y * pivot_.y, s.x, s.y};
  }
  Vector2 parent = ParentSize();
  Vector2 size = parent * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-size.x * pivot_.x, -size.y * pivot_.y, size.x, size.y};
}

}  // namespace engine
