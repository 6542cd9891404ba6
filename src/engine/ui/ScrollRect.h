#pragma once
// A scroll view: moves its content rectangle inside its viewport (its own rectangle when
// no viewport is set).
//
// Bounds. Both rectangles are measured in the viewport's space. A content smaller than
// the view on an axis counts as the view's size there, placed by the content's pivot (a
// pivot of 0 keeps a short list at the view's left or bottom edge). The normalised
// position on an axis tells where the view lies in the content: 0 with the content's left
// (bottom) edge at the view's, 1 with its right (top) edge there; a content no larger than
// the view gives 1 when the view's edge lies past the content's, else 0. Setting it moves
// the content to that place, also beyond 0..1 (past the content's edges).
//
// Scroll bars. Each bar set takes the normalised position as its value and view size
// over content size (at most 1) as its size after every move and every frame (LateUpdate);
// a bar's own change of value (a drag on it, a script) moves the content.
//
// Dragging. A pointer dragged on the view, or on anything inside it that does not take
// drags itself, moves the content with it (from where it went down) on the axes that
// are on. Unrestricted lets the
// content go anywhere; Clamped keeps the view inside the content's bounds; Elastic lets a
// drag pull the content past them by a rubber band (the farther, the less it follows) and,
// once released, moves it back covering 1 − e^(−3 dt / elasticity) of the way each frame.
// With inertia the content goes on after a release at the drag's speed, which falls to
// the fraction decelerationRate of itself every second and stops under 1 unit a second.
// These run on unscaled time, in LateUpdate. onValueChanged is raised with the normalised
// position whenever the content has moved (at the move for script and bar moves, in
// LateUpdate for drags and inertia).

#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  SCRIPT_CLASS(ScrollRect)

 public:
  ScrollRect();
  ~ScrollRect() override;
  std::string_view TypeName() const override { return "ScrollRect"; }

  RectTransform* Content() const {
    HOTFIX(Content);
    return content_.Get();
  }
  void SetContent(RectTransform* rect) {
    HOTFIX(SetContent, rect);
    content_ = rect;
  }
  // The viewport set, or null (then its own rectangle is the view).
  RectTransform* Viewport() const {
    HOTFIX(Viewport);
    return viewport_.Get();
  }
  void SetViewport(RectTransform* rect) {
    HOTFIX(SetViewport, rect);
    viewport_ = rect;
  }
  bool Horizontal() const {
    HOTFIX(Horizontal);
    return horizontal_;
  }
  void SetHorizontal(bool on) {
    HOTFIX(SetHorizontal, on);
    horizontal_ = on;
  }
  bool Vertical() const {
    HOTFIX(Vertical);
    return vertical_;
  }
  void SetVertical(bool on) {
    HOTFIX(SetVertical, on);
    vertical_ = on;
  }
  MovementType GetMovementType() const {
    HOTFIX(GetMovementType);
    return movementType_;
  }
  void SetMovementType(MovementType m) {
    HOTFIX(SetMovementType, m);
    movementType_ = m;
  }
  float Elasticity() const {
    HOTFIX(Elasticity);
    return elasticity_;
  }
  void SetElasticity(float seconds) {
    HOTFIX(SetElasticity, seconds);
    elasticity_ = seconds;
  }
  bool Inertia() const {
    HOTFIX(Inertia);
    return inertia_;
  }
  void SetInertia(bool on) {
    HOTFIX(SetInertia, on);
    inertia_ = on;
  }
  float DecelerationRate() const {
    HOTFIX(DecelerationRate);
    return decelerationRate_;
  }
  void SetDecelerationRate(float rate) {
    HOTFIX(SetDecelerationRate, rate);
    decelerationRate_ = rate;
  }
  // The content's speed in viewport units a second.
  Vector2 Velocity() const {
    HOTFIX(Velocity);
    return velocity_;
  }
  void SetVelocity(Vector2 v) {
    HOTFIX(SetVelocity, v);
    velocity_ = v;
  }
  Scrollbar* HorizontalScrollbar() const {
    HOTFIX(HorizontalScrollbar);
    return horizontalBar_.Get();
  }
  void SetHorizontalScrollbar(Scrollbar* bar);
  Scrollbar* VerticalScrollbar() const {
    HOTFIX(VerticalScrollbar);
    return verticalBar_.Get();
  }
  void SetVerticalScrollbar(Scrollbar* bar);

  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(Vector2 v);
  float HorizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  // The content's and the view's bounds in the viewport's space (the content's as it
  // counts, see the top of this file).
  Rect ContentBounds() const;
  Rect ViewBounds() const;
  // Stops the movement after a drag.
  void StopMovement();
  bool IsDragging() const {
    HOTFIX(IsDragging);
    return dragging_;
  }

  Event<Vector2> onValueChanged;

  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData& data) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  RectTransform* ViewRect() const;
  float NormalizedOn(int axis) const;
  void SetNormalizedOn(int axis, float v);
  // Moves the content by `delta` in the viewport's space.
  void MoveContent(Vector2 delta);
  // What keeps the view inside the content after moving it by `delta`.
  Vector2 OffsetFor(Vector2 delta) const;
  Vector2 ContentPosition() const;
  void UpdateBars();
  void Listen(Scrollbar* bar, int axis);
  void Unlisten(Scrollbar* bar);
  void RaiseIfMoved();

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  Ref<Scrollbar> horizontalBar_;
  Ref<Scrollbar> verticalBar_;
  ListenerId horizontalListener_ = 0;
  ListenerId verticalListener_ = 0;

  bool dragging_ = false;
  Vector2 pointerStart_{0.0f};
  Vector2 contentStart_{0.0f};
  Vector2 velocity_{0.0f};
  Vector2 lastPosition_{0.0f};
  bool haveLastPosition_ = false;
  Vector2 reportedPosition_{0.0f};
  bool updatingBars_ = false;
};

}  // namespace engine
