#pragma once
// A scroll bar: a value 0..1 (where its handle is along the bar) and a size 0..1 (how much
// of the bar the handle covers). The value is kept within 0..1 and, with numberOfSteps of
// 2 or more, on the nearest of that many evenly spaced values; onValueChanged is raised
// with the new value whenever it changes, except through SetValueWithoutNotify. When set,
// the handle rectangle covers its part of the bar along the direction (its anchors span
// value × (1 − size) .. that + size of its parent). Dragging a pointer on an interactable
// bar moves the value by the pointer's movement along the bar's own rectangle, in
// proportion to the room the handle has (its length × (1 − size)).

#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Component, public IBeginDragHandler, public IDragHandler {
  SCRIPT_CLASS(Scrollbar)

 public:
  Scrollbar();
  std::string_view TypeName() const override { return "Scrollbar"; }

  float Value() const {
    HOTFIX(Value);
    return value_;
  }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float Size() const {
    HOTFIX(Size);
    return size_;
  }
  // Kept within 0..1.
  void SetSize(float s);
  int NumberOfSteps() const {
    HOTFIX(NumberOfSteps);
    return steps_;
  }
  // 0 (or 1) for a continuous value; the value moves to the nearest step at once.
  void SetNumberOfSteps(int steps);
  ScrollbarDirection Direction() const {
    HOTFIX(Direction);
    return direction_;
  }
  void SetDirection(ScrollbarDirection d);
  bool Interactable() const {
    HOTFIX(Interactable);
    return interactable_;
  }
  void SetInteractable(bool on) {
    HOTFIX(SetInteractable, on);
    interactable_ = on;
  }
  RectTransform* HandleRect() const {
    HOTFIX(HandleRect);
    return handleRect_.Get();
  }
  void SetHandleRect(RectTransform* rect);
  Event<float> onValueChanged;

  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;

 private:
  float Clean(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();

  float value_ = 0;
  float size_ = 0.2f;
  int steps_ = 0;
  ScrollbarDirection direction_ = ScrollbarDirection::LeftToRight;
  bool interactable_ = true;
  Ref<RectTransform> handleRect_;
  // Where the drag began: the pointer along the bar, and the value then.
  float dragStartPointer_ = 0;
  float dragStartValue_ = 0;
};

}  // namespace engine
