#pragma once
// The rectangle layout of an interface object: anchors in the parent's rectangle, a pivot,
// an anchored position and a size delta, and the derived offsets of the rectangle's
// corners from its anchors. Lives beside the object's Transform.

#include <string_view>

#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform : public Component {
  SCRIPT_CLASS(RectTransform)

 public:
  RectTransform();
  std::string_view TypeName() const override { return "RectTransform"; }

  Vector2 AnchorMin() const {
    HOTFIX(AnchorMin);
    return anchorMin_;
  }
  void SetAnchorMin(Vector2 v) {
    HOTFIX(SetAnchorMin, v);
    anchorMin_ = v;
  }
  Vector2 AnchorMax() const {
    HOTFIX(AnchorMax);
    return anchorMax_;
  }
  void SetAnchorMax(Vector2 v) {
    HOTFIX(SetAnchorMax, v);
    anchorMax_ = v;
  }
  Vector2 Pivot() const {
    HOTFIX(Pivot);
    return pivot_;
  }
  void SetPivot(Vector2 v) {
    HOTFIX(SetPivot, v);
    pivot_ = v;
  }
  Vector2 AnchoredPosition() const {
    HOTFIX(AnchoredPosition);
    return anchoredPosition_;
  }
  void SetAnchoredPosition(Vector2 v) {
    HOTFIX(SetAnchoredPosition, v);
    anchoredPosition_ = v;
  }
  Vector2 SizeDelta() const {
    HOTFIX(SizeDelta);
    return sizeDelta_;
  }
  void SetSizeDelta(Vector2 v) {
    HOTFIX(SetSizeDelta, v);
    sizeDelta_ = v;
  }

  // Offset of the lower-left corner from the lower-left anchor, and of the upper-right
  // corner from the upper-right anchor. Setting one keeps the other corner in place.
  Vector2 OffsetMin() const {
    HOTFIX(OffsetMin);
    return anchoredPosition_ - sizeDelta_ * pivot_;
  }
  Vector2 OffsetMax() const {
    HOTFIX(OffsetMax);
    return anchoredPosition_ + sizeDelta_ * (Vector2(1.0f) - pivot_);
  }
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // The rectangle in the parent's space (the parent's rectangle, or the canvas's for a
  // canvas root), with the origin at the parent's pivot.
  Rect GetRect() const;
  // The parent's rectangle size: the parent RectTransform's, else the enclosing canvas's.
  Vector2 ParentSize() const;

 private:
  Vector2 anchorMin_{0.5f};
  Vector2 anchorMax_{0.5f};
  Vector2 pivot_{0.5f};
  Vector2 anchoredPosition_{0.0f};
  Vector2 sizeDelta_{100.0f};
};

}  // namespace engine
