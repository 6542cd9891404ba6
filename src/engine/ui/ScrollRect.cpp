/*
 * Scrolls a content rectangle inside a view. Drags, scroll bars, the normalised setters and the
 * per-frame motion all end in MoveContent, which shifts the content's anchored position. Bounds
 * are measured afresh in the viewport's space whenever they are needed, so a change of layout is
 * picked up without any notice. LateUpdate runs the elastic return, inertia and clamping, measures
 * the drag's speed, then refreshes the bars and raises onValueChanged. The updatingBars_ flag
 * keeps the bars' own change events from moving the content back.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {

// How far a drag past the bounds by `overStretch` moves the content, in a view of
// `viewSize`: less and less, never more than the view's size.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  // In a view of 100, a stretch of 100 gives (1 - 1/1.55)·100, about 35.5, and one of 1000 gives
  // about 84.6. The sign follows overStretch.
  return (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

}  // namespace

ScrollRect::ScrollRect() { HOTFIX_CTOR(); }

// A bar can outlive this view, so the listeners added to it are taken off here.
ScrollRect::~ScrollRect() {
  Unlisten(horizontalBar_.Get());
  Unlisten(verticalBar_.Get());
}

// Gives null when no viewport is set and the object has no RectTransform, so callers test the
// result.
RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return GetGameObject().GetComponent<RectTransform>();
}

Rect ScrollRect::ViewBounds() const {
  HOTFIX(ViewBounds);
  RectTransform* view = ViewRect();
  return view ? view->GetRect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
  HOTFIX(ContentBounds);
  RectTransform* view = ViewRect();
  RectTransform* content = content_.Get();
  if (!view || !content) return {};
  // Inverted infinite bounds let the first corner set both ends.
  Vector2 lo{INFINITY}, hi{-INFINITY};
  // Taking all four corners through world space gives an upright box in the viewport's space even
  // when the content is turned or scaled against the view.
  for (const Vector3& corner : content->GetWorldCorners()) {
    const Vector3 p = view->GetTransform().InverseTransformPoint(corner);
    lo = glm::min(lo, Vector2(p));
    hi = glm::max(hi, Vector2(p));
  }
  Vector2 size = hi - lo;
  Vector2 at = lo;
  const Rect viewRect = view->GetRect();
  const Vector2 pivot = content->Pivot();
  for (int i = 0; i < 2; ++i) {
    // Pads a short content to the view's size, sharing the excess out by the pivot. With a view of
    // 200, a content of 80 and a pivot of 0.5, the excess is 120, so the box starts 60 lower and
    // is 200 long.
    const float excess = viewRect.Size()[i] - size[i];
    if (excess > 0) {
      at[i] -= excess * pivot[i];
      size[i] = viewRect.Size()[i];
    }
  }
  return {at, size};
}

float ScrollRect::NormalizedOn(int axis) const {
  const Rect content = ContentBounds(), view = ViewBounds();
  const float hidden = content.Size()[axis] - view.Size()[axis];
  // With nothing hidden the division below has no meaning, so the answer is one end or the other.
  if (hidden <= 0) return view.Min()[axis] > content.Min()[axis] ? 1.0f : 0.0f;
  // With the view starting at 0 and 300 units hidden, a content starting at -75 gives 75/300 =
  // 0.25.
  return (view.Min()[axis] - content.Min()[axis]) / hidden;
}

void ScrollRect::SetNormalizedOn(int axis, float v) {
  // A NaN would otherwise pass into the anchored position and stay there.
  if (std::isnan(v) || !content_) return;
  const Rect content = ContentBounds(), view = ViewBounds();
  const float hidden = content.Size()[axis] - view.Size()[axis];
  // The inverse of NormalizedOn: for a view starting at 0 with 300 hidden, v = 0.25 wants the
  // content to start at -75. If it starts at -30 now, delta is -45. With nothing hidden, every
  // finite v asks for the same place.
  const float wantMin = view.Min()[axis] - v * hidden;
  Vector2 delta{0.0f};
  delta[axis] = wantMin - content.Min()[axis];
  // Steps this small are dropped, so rounding in a value neither nudges the content nor cancels
  // its velocity.
  if (std::abs(delta[axis]) <= 0.01f) return;
  MoveContent(delta);
  // Left over speed would carry the content away from the place just set.
  velocity_[axis] = 0;
  UpdateBars();
  RaiseIfMoved();
}

Vector2 ScrollRect::NormalizedPosition() const {
  HOTFIX(NormalizedPosition);
  return {NormalizedOn(0), NormalizedOn(1)};
}
void ScrollRect::SetNormalizedPosition(Vector2 v) {
  HOTFIX(SetNormalizedPosition, v);
  // The axes are set one after the other and each can raise onValueChanged, so a listener may
  // first see x moved with y still at its old place.
  SetNormalizedOn(0, v.x);
  SetNormalizedOn(1, v.y);
}
float ScrollRect::HorizontalNormalizedPosition() const {
  HOTFIX(HorizontalNormalizedPosition);
  return NormalizedOn(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  HOTFIX(SetHorizontalNormalizedPosition, v);
  SetNormalizedOn(0, v);
}
float ScrollRect::VerticalNormalizedPosition() const {
  HOTFIX(VerticalNormalizedPosition);
  return NormalizedOn(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
  HOTFIX(SetVerticalNormalizedPosition, v);
  SetNormalizedOn(1, v);
}

void ScrollRect::MoveContent(Vector2 delta) {
  RectTransform* content = content_.Get();
  RectTransform* view = ViewRect();
  if (!content || !view || delta == Vector2(0.0f)) return;
  // From the viewport's space into the space of the content's parent.
  const Transform& vt = view->GetTransform();
  // The viewport's origin and the origin plus delta are both taken into the parent's space;
  // subtracting them cancels the translation and leaves rotation and scale. A parent at twice the
  // viewport's scale turns a delta of 10 into 5. A content directly under the viewport needs no
  // conversion.
  Vector2 local = delta;
  if (Transform* parent = content->GetTransform().Parent(); parent && parent != &vt) {
    const Vector3 a = parent->InverseTransformPoint(vt.TransformPoint({0, 0, 0}));
    const Vector3 b = parent->InverseTransformPoint(vt.TransformPoint({delta, 0}));
    local = Vector2(b - a);
  }
  content->SetAnchoredPosition(content->AnchoredPosition() + local);
}

// The lower-left corner of the padded bounds stands for the position in drags, speed and change
// events. A resize that shifts this corner therefore counts as a move too.
Vector2 ScrollRect::ContentPosition() const {
  const Rect c = ContentBounds();
  return c.Min();
}

// The result is added to delta to close a gap; an axis that is switched off gets 0.
Vector2 ScrollRect::OffsetFor(Vector2 delta) const {
  Vector2 offset{0.0f};
  if (movementType_ == MovementType::Unrestricted) return offset;
  const Rect content = ContentBounds(), view = ViewBounds();
  const bool axes[2] = {horizontal_, vertical_};
  for (int i = 0; i < 2; ++i) {
    if (!axes[i]) continue;
    const float lo = content.Min()[i] + delta[i], hi = content.Max()[i] + delta[i];
    // For a view of 0..100 and a content of -300..100, a delta of -50 puts the content's high edge
    // at 50, so toHigh is 50 and the offset undoes the move. Padded bounds are at least as long as
    // the view, so apart from rounding only one edge can show a gap.
    const float toLow = view.Min()[i] - lo;   // < 0: a gap at the low edge
    const float toHigh = view.Max()[i] - hi;  // > 0: a gap at the high edge
    if (toLow < -0.001f) {
      offset[i] = toLow;
    } else if (toHigh > 0.001f) {
      offset[i] = toHigh;
    }
  }
  return offset;
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
  HOTFIX(OnBeginDrag, data);
  RectTransform* view = ViewRect();
  if (!IsActiveAndEnabled() || !content_ || !view) return;
  Vector2 local;
  // From where the pointer went down, so that the content follows it all the way.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(view, data.pressPosition, data.pressEventCamera.Get(), local)) {
    return;
  }
  // Both starting points are taken at the same moment, because OnDrag adds the pointer's travel
  // from one to the other.
  pointerStart_ = local;
  contentStart_ = ContentPosition();
  velocity_ = {0, 0};
  // Set last, once the press point has been converted, since OnDrag relies on the two starts.
  dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
  HOTFIX(OnDrag, data);
  RectTransform* view = ViewRect();
  if (!dragging_ || !IsActiveAndEnabled() || !content_ || !view) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(view, data.position, data.pressEventCamera.Get(), local)) return;
  // The target is worked out from the start of the drag rather than added up per event, so
  // clamping and rounding do not build up and the content meets the pointer again when it comes
  // back.
  Vector2 want = contentStart_ + (local - pointerStart_);
  const Vector2 now = ContentPosition();
  // An axis that is off asks for its present place, which makes its move 0.
  if (!horizontal_) want.x = now.x;
  if (!vertical_) want.y = now.y;
  const Vector2 offset = OffsetFor(want - now);
  if (movementType_ == MovementType::Clamped) {
    want += offset;
  } else if (movementType_ == MovementType::Elastic) {
    const Vector2 viewSize = ViewBounds().Size();
    for (int i = 0; i < 2; ++i) {
      // Adding the offset brings the content back to the edge, and subtracting RubberDelta lets it
      // out again by the damped amount. In a view of 100, a pull 100 past the low edge has offset
      // -100 and ends about 35.5 past it.
      if (offset[i] != 0) want[i] = want[i] + offset[i] - RubberDelta(offset[i], viewSize[i]);
    }
  }
  MoveContent(want - now);
  UpdateBars();
}

void ScrollRect::OnEndDrag([[maybe_unused]] const PointerEventData& data) {
  HOTFIX(OnEndDrag, data);
  // The velocity is kept, as LateUpdate feeds the inertia from it after the release.
  dragging_ = false;
}

// Ends inertia only: an elastic return still runs, and a drag in progress builds up speed again.
void ScrollRect::StopMovement() {
  HOTFIX(StopMovement);
  velocity_ = {0, 0};
}

void ScrollRect::LateUpdate() {
  HOTFIX(LateUpdate);
  if (!content_) return;
  const float dt = Time::UnscaledDeltaTime();
  if (!dragging_ && dt > 0) {
    const Vector2 offset = OffsetFor({0, 0});
    Vector2 move{0.0f};
    for (int i = 0; i < 2; ++i) {
      if (movementType_ == MovementType::Elastic && offset[i] != 0) {
        // Covering an exponential share of the gap makes the return independent of the frame rate.
        // With elasticity 0.1 and dt 0.02, k = 1 - e^(-0.6), about 0.45. An elasticity of 0 or
        // less returns in one frame, avoiding the division.
        const float k = elasticity_ > 0 ? 1 - std::exp(-3 * dt / elasticity_) : 1.0f;
        // A share of the gap never quite closes it, so the last hundredth is taken whole.
        move[i] = std::abs(offset[i]) < 0.01f ? offset[i] : offset[i] * k;
        velocity_[i] = 0;
      } else if (inertia_ && velocity_[i] != 0) {
        // Raising the rate to dt gives the same decay at any frame rate: at 0.135, half a second
        // leaves about 0.367 of the speed. The clamp keeps a rate above 1 from speeding the
        // content up.
        velocity_[i] *= std::pow(std::clamp(decelerationRate_, 0.0f, 1.0f), dt);
        if (std::abs(velocity_[i]) < 1) velocity_[i] = 0;
        move[i] = velocity_[i] * dt;
      } else {
        velocity_[i] = 0;
      }
    }
    if (movementType_ == MovementType::Clamped) {
      // Tests the planned move before it is made: with 10 units left and a move of 30, back is -20
      // and the content travels 10. It also pulls in a content that a resize has left outside,
      // even at rest.
      const Vector2 back = OffsetFor(move);
      move += back;
      for (int i = 0; i < 2; ++i) {
        if (back[i] != 0) velocity_[i] = 0;  // stopped at the edge
      }
    }
    // Comes after the clamping so that a velocity set by script cannot move an axis that is off.
    if (!horizontal_) move.x = 0;
    if (!vertical_) move.y = 0;
    MoveContent(move);
  }
  const Vector2 after = ContentPosition();
  // Without an earlier frame's position, the distance from the initial (0, 0) would be taken for
  // speed.
  if (dragging_ && inertia_ && dt > 0 && haveLastPosition_) {
    const Vector2 speed = (after - lastPosition_) / dt;
    // Blending smooths out uneven frames: at dt 0.02 the new speed counts for a fifth, and from dt
    // 0.1 on it replaces the old one.
    velocity_ = glm::mix(velocity_, speed, std::clamp(dt * 10, 0.0f, 1.0f));
  }
  // Recorded on frames without a drag as well, so the first frame of a drag has a recent position
  // to compare with.
  lastPosition_ = after;
  haveLastPosition_ = true;
  UpdateBars();
  RaiseIfMoved();
}

void ScrollRect::OnDisable() {
  HOTFIX(OnDisable);
  // After being enabled again, the view needs a new OnBeginDrag before it follows the pointer.
  dragging_ = false;
  velocity_ = {0, 0};
}

void ScrollRect::RaiseIfMoved() {
  const Vector2 p = ContentPosition();
  if (p == reportedPosition_) return;
  // Stored before raising, so a listener that moves the content starts a nested report of the new
  // place, and one that leaves it alone causes no repeat.
  reportedPosition_ = p;
  onValueChanged.Raise(NormalizedPosition());
}

void ScrollRect::UpdateBars() {
  if (updatingBars_) return;
  // Setting a bar's value can fire the listener added in Listen, which would treat it as a request
  // to move the content; the flag makes it return at once.
  updatingBars_ = true;
  const Rect content = ContentBounds(), view = ViewBounds();
  Scrollbar* bars[2] = {horizontalBar_.Get(), verticalBar_.Get()};
  for (int i = 0; i < 2; ++i) {
    if (!bars[i]) continue;
    // A view of 100 over a content of 400 gives a handle size of 0.25; an empty content gives a
    // full bar.
    const float size = content.Size()[i] > 0 ? std::clamp(view.Size()[i] / content.Size()[i], 0.0f, 1.0f) : 1.0f;
    bars[i]->SetSize(size);
    bars[i]->SetValue(NormalizedOn(i));
  }
  updatingBars_ = false;
}

void ScrollRect::Listen(Scrollbar* bar, int axis) {
  if (!bar) return;
  // The listener holds a Ref rather than a plain pointer, so it can tell that the view has gone
  // and do nothing.
  Ref<ScrollRect> self(*this);
  ListenerId id = bar->onValueChanged.Add([self, axis](float v) {
    ScrollRect* s = self.Get();
    if (!s || s->updatingBars_) return;
    s->SetNormalizedOn(axis, v);
  });
  (axis == 0 ? horizontalListener_ : verticalListener_) = id;
}

void ScrollRect::Unlisten(Scrollbar* bar) {
  if (!bar) return;
  if (bar == horizontalBar_.Get() && horizontalListener_) bar->onValueChanged.Remove(horizontalListener_);
  if (bar == verticalBar_.Get() && verticalListener_) bar->onValueChanged.Remove(verticalListener_);
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
  HOTFIX(SetHorizontalScrollbar, bar);
  // Must run before horizontalBar_ changes, because Unlisten compares the bar with that field to
  // find its listener.
  Unlisten(horizontalBar_.Get());
  horizontalListener_ = 0;
  horizontalBar_ = bar;
  Listen(bar, 0);
  // Gives the new bar its size and value now instead of at the next LateUpdate.
  UpdateBars();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
  HOTFIX(SetVerticalScrollbar, bar);
  Unlisten(verticalBar_.Get());
  verticalListener_ = 0;
  verticalBar_ = bar;
  Listen(bar, 1);
  UpdateBars();
}

void ScrollRect::Bind(reflect::ClassBuilder<ScrollRect>& c) {
  c.Namespace("Engine").Base<Component>().Doc("A scroll view: moves its content rectangle inside its viewport.");
  c.NestedEnum<MovementType>([](reflect::EnumBuilder<MovementType>& e) {
    e.Name("MovementType").Doc("How far a scroll view's content may move.");
    e.Value("Unrestricted", MovementType::Unrestricted).Value("Elastic", MovementType::Elastic);
    e.Value("Clamped", MovementType::Clamped);
  });
  c.Property("content", &ScrollRect::Content, &ScrollRect::SetContent);
  c.Property("viewport", &ScrollRect::Viewport, &ScrollRect::SetViewport).Doc("nil: its own rectangle is the view");
  c.Property("horizontal", &ScrollRect::Horizontal, &ScrollRect::SetHorizontal).Doc("drags move the content sideways");
  c.Property("vertical", &ScrollRect::Vertical, &ScrollRect::SetVertical).Doc("drags move the content up and down");
  c.Property("movementType", &ScrollRect::GetMovementType, &ScrollRect::SetMovementType);
  c.Property("elasticity", &ScrollRect::Elasticity, &ScrollRect::SetElasticity).Doc("seconds an elastic return takes (about)");
  c.Property("inertia", &ScrollRect::Inertia, &ScrollRect::SetInertia);
  c.Property("decelerationRate", &ScrollRect::DecelerationRate, &ScrollRect::SetDecelerationRate)
      .Doc("the fraction of its speed the content keeps after a second");
  c.Property("velocity", &ScrollRect::Velocity, &ScrollRect::SetVelocity);
  c.Property("horizontalScrollbar", &ScrollRect::HorizontalScrollbar, &ScrollRect::SetHorizontalScrollbar);
  c.Property("verticalScrollbar", &ScrollRect::VerticalScrollbar, &ScrollRect::SetVerticalScrollbar);
  c.Property("normalizedPosition", &ScrollRect::NormalizedPosition, &ScrollRect::SetNormalizedPosition)
      .Doc("where the view lies in the content, 0..1 on each axis");
  c.Property("horizontalNormalizedPosition", &ScrollRect::HorizontalNormalizedPosition,
             &ScrollRect::SetHorizontalNormalizedPosition);
  c.Property("verticalNormalizedPosition", &ScrollRect::VerticalNormalizedPosition, &ScrollRect::SetVerticalNormalizedPosition);
  // The bounds have a getter and no setter, as they are computed from the layout.
  c.Property("contentBounds", &ScrollRect::ContentBounds).Doc("in the viewport's space");
  c.Property("viewBounds", &ScrollRect::ViewBounds).Doc("in the viewport's space");
  c.Property("isDragging", &ScrollRect::IsDragging);
  c.Method("StopMovement", &ScrollRect::StopMovement);
  c.Event("onValueChanged", &ScrollRect::onValueChanged).Doc("raised with the normalised position when the content has moved");
}

}  // namespace engine
