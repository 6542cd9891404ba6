/*
 * Turns a bar's value, size and direction into anchors for its handle, and pointer drags into new
 * values. Value changes go through Set, which limits them with Clean, moves the handle and then
 * raises the event if asked; a new size, direction or handle only redraws the handle. A drag needs
 * OnBeginDrag first, since it stores the value and pointer place that OnDrag measures from.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

// The two vertical directions are what is left, so callers take axis 0 (x) when this is true and
// axis 1 (y) otherwise.
bool Horizontal(ScrollbarDirection d) { return d == ScrollbarDirection::LeftToRight || d == ScrollbarDirection::RightToLeft; }
bool Reversed(ScrollbarDirection d) { return d == ScrollbarDirection::RightToLeft || d == ScrollbarDirection::TopToBottom; }

}  // namespace

Scrollbar::Scrollbar() { HOTFIX_CTOR(); }

// Not a number gives back the current value, so Set sees no change and does nothing.
float Scrollbar::Clean(float v) const {
  if (std::isnan(v)) return value_;
  v = std::clamp(v, 0.0f, 1.0f);
  // With 5 steps, 0.3 becomes round(1.2) / 4 = 0.25. One step must stay out of this, as it would
  // divide by zero.
  if (steps_ >= 2) v = std::round(v * float(steps_ - 1)) / float(steps_ - 1);
  return v;
}

void Scrollbar::Set(float v, bool notify) {
  v = Clean(v);
  // Compared after cleaning, so a drag that stays on the same step raises nothing.
  if (v == value_) return;
  value_ = v;
  // The handle moves before the event, so listeners find it already at the new value.
  UpdateVisuals();
  if (notify) onValueChanged.Raise(value_);
}

void Scrollbar::SetValue(float v) {
  HOTFIX(SetValue, v);
  Set(v, true);
}

void Scrollbar::SetValueWithoutNotify(float v) {
  HOTFIX(SetValueWithoutNotify, v);
  Set(v, false);
}

void Scrollbar::SetSize(float s) {
  HOTFIX(SetSize, s);
  if (std::isnan(s)) return;
  size_ = std::clamp(s, 0.0f, 1.0f);
  // The value is kept, but the handle's start depends on the size too, so its anchors must be
  // worked out again.
  UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps) {
  HOTFIX(SetNumberOfSteps, steps);
  steps_ = std::max(steps, 0);
  // Puts the current value on the new steps; listeners hear of it only if that moved it.
  Set(value_, true);
}

void Scrollbar::SetDirection(ScrollbarDirection d) {
  HOTFIX(SetDirection, d);
  direction_ = d;
  UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* rect) {
  HOTFIX(SetHandleRect, rect);
  handleRect_ = rect;
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect_.Get();
  if (!handle) return;
  const int axis = Horizontal(direction_) ? 0 : 1;
  float start = value_ * (1 - size_);
  // Mirrors the span. Value 0.25 with size 0.2 starts at 0.2, or at 1 - 0.2 - 0.2 = 0.6 when
  // reversed.
  if (Reversed(direction_)) start = 1 - start - size_;
  // Across the bar the handle keeps the full 0..1 span; only the chosen axis is narrowed.
  Vector2 min{0, 0}, max{1, 1};
  min[axis] = start;
  max[axis] = start + size_;
  if (handle->AnchorMin() != min) handle->SetAnchorMin(min);
  if (handle->AnchorMax() != max) handle->SetAnchorMax(max);
}

namespace {

// The pointer along the bar's rectangle, in its units; false when it is not on its plane.
bool PointerAlong(Component& bar, Vector2 screenPoint, const PointerEventData& data, int axis, float& out) {
  Vector2 local;
  auto* rect = bar.GetGameObject().GetComponent<RectTransform>();
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPoint, data.pressEventCamera.Get(), local)) {
    return false;
  }
  out = local[axis];
  return true;
}

}  // namespace

void Scrollbar::OnBeginDrag(const PointerEventData& data) {
  HOTFIX(OnBeginDrag, data);
  // NAN in dragStartPointer_ marks a drag whose start could not be placed; OnDrag then ignores it.
  dragStartValue_ = value_;
  // From where the pointer went down, so that the bar follows it all the way.
  if (!PointerAlong(*this, data.pressPosition, data, Horizontal(direction_) ? 0 : 1, dragStartPointer_)) dragStartPointer_ = NAN;
}

void Scrollbar::OnDrag(const PointerEventData& data) {
  HOTFIX(OnDrag, data);
  if (!interactable_ || !CanvasGroup::StateOf(GetGameObject()).interactable || std::isnan(dragStartPointer_)) return;
  const int axis = Horizontal(direction_) ? 0 : 1;
  float now;
  if (!PointerAlong(*this, data.position, data, axis, now)) return;
  auto* rect = GetGameObject().GetComponent<RectTransform>();
  // On a 200 unit bar with size 0.2 the handle has 160 units to travel, so moving 40 adds 0.25. A
  // handle that fills the bar has no room, and dividing by it must be avoided.
  const float room = rect->GetRect().Size()[axis] * (1 - size_);
  if (room <= 0) return;
  float moved = (now - dragStartPointer_) / room;
  if (Reversed(direction_)) moved = -moved;
  // Measured from the start of the drag, not the last event, so rounding to steps does not swallow
  // small movements.
  Set(dragStartValue_ + moved, true);
}

void Scrollbar::Bind(reflect::ClassBuilder<Scrollbar>& c) {
  c.Namespace("Engine").Base<Component>().Doc("A scroll bar: a value 0..1 and a handle size 0..1.");
  c.NestedEnum<ScrollbarDirection>([](reflect::EnumBuilder<ScrollbarDirection>& e) {
    e.Name("Direction").Doc("Which way a scroll bar's value grows.");
    e.Value("LeftToRight", ScrollbarDirection::LeftToRight).Value("RightToLeft", ScrollbarDirection::RightToLeft);
    e.Value("BottomToTop", ScrollbarDirection::BottomToTop).Value("TopToBottom", ScrollbarDirection::TopToBottom);
  });
  c.Property("value", &Scrollbar::Value, &Scrollbar::SetValue).Doc("kept within 0..1 (and on the steps, when set)");
  c.Method("SetValueWithoutNotify", &Scrollbar::SetValueWithoutNotify).Params({"value"});
  c.Property("size", &Scrollbar::Size, &Scrollbar::SetSize).Doc("how much of the bar the handle covers, 0..1");
  c.Property("numberOfSteps", &Scrollbar::NumberOfSteps, &Scrollbar::SetNumberOfSteps).Doc("0 for a continuous value");
  c.Property("direction", &Scrollbar::Direction, &Scrollbar::SetDirection);
  c.Property("interactable", &Scrollbar::Interactable, &Scrollbar::SetInteractable);
  c.Property("handleRect", &Scrollbar::HandleRect, &Scrollbar::SetHandleRect);
  c.Event("onValueChanged", &Scrollbar::onValueChanged).Doc("raised with the new value when it changes");
}

}  // namespace engine
