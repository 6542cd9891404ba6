#include "engine/ui/RectTransform.h"

#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform::RectTransform() { HOTFIX_CTOR(); }

void RectTransform::SetOffsetMin(Vector2 v) {
  HOTFIX(SetOffsetMin, v);
  Vector2 delta = v - OffsetMin();
  sizeDelta_ -= delta;
  anchoredPosition_ += delta * (Vector2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  HOTFIX(SetOffsetMax, v);
  Vector2 delta = v - OffsetMax();
  sizeDelta_ += delta;
  anchoredPosition_ += delta * pivot_;
}

Vector2 RectTransform::ParentSize() const {
  HOTFIX(ParentSize);
  Transform* parent = GetTransform().Parent();
  if (parent) {
    if (auto* rt = parent->GetGameObject().GetComponent<RectTransform>()) return rt->GetRect().Size();
  }
  if (auto* canvas = GetGameObject().GetComponentInParent<Canvas>(true)) return canvas->Size();
  return {0, 0};
}

Rect RectTransform::GetRect() const {
  HOTFIX(GetRect);
  if (auto* canvas = GetGameObject().GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
    Vector2 s = canvas->Size();
    return {-s.x * pivot_.x, -s.y * pivot_.y, s.x, s.y};
  }
  Vector2 parent = ParentSize();
  Vector2 size = parent * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-size.x * pivot_.x, -size.y * pivot_.y, size.x, size.y};
}

void RectTransform::Bind(reflect::ClassBuilder<RectTransform>& c) {
  c.Namespace("Engine").Base<Component>().Doc("The rectangle layout of an interface object, beside its Transform.");
  c.Property("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin).Doc("0..1 of the parent's rectangle");
  c.Property("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax);
  c.Property("pivot", &RectTransform::Pivot, &RectTransform::SetPivot);
  c.Property("anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition)
      .Doc("the pivot's offset from the anchors' reference point");
  c.Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta).Doc("the size beyond the anchors' span");
  c.Property("offsetMin", &RectTransform::OffsetMin, &RectTransform::SetOffsetMin)
      .Doc("the lower-left corner from the lower-left anchor; setting it keeps the upper-right corner");
  c.Property("offsetMax", &RectTransform::OffsetMax, &RectTransform::SetOffsetMax)
      .Doc("the upper-right corner from the upper-right anchor; setting it keeps the lower-left corner");
  c.Property("rect", &RectTransform::GetRect).Doc("the rectangle in the parent's space, from the parent's pivot");
  c.Method("ParentSize", &RectTransform::ParentSize).Doc("the parent rectangle's size, else the enclosing canvas's");
}

}  // namespace engine
