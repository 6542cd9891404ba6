/*
 * Computes interface rectangles from anchors, pivot and size delta, and keeps each object's
 * Transform in step with them. Sizes are worked out on demand by walking up the parents, while
 * positions are written into the Transform by PlaceIn. The last written position is remembered, so
 * a Transform moved by other code is noticed and converted back into an anchored position. That
 * conversion must come before any geometry change, which is why the anchor, pivot, size and offset
 * setters go through ChangeGeometry.
 */
#include "engine/ui/RectTransform.h"

#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform::RectTransform() { HOTFIX_CTOR(); }

bool RectTransform::IsRootCanvasRect() const {
  auto* canvas = GetGameObject().GetComponent<Canvas>();
  return canvas && canvas->IsRootCanvas();
}

// A parent's own rectangle wins, found by GetRect recursing upwards; failing that, the nearest
// canvas above gives a centred one. With neither, the result is an empty rectangle.
Rect RectTransform::ParentRectOf(const Transform& child) {
  Transform* parent = child.Parent();
  if (!parent) return {};
  GameObject& go = parent->GetGameObject();
  if (auto* rt = go.GetComponent<RectTransform>()) return rt->GetRect();
  if (auto* canvas = go.GetComponentInParent<Canvas>(true)) {
    // A canvas object without a rectangle of its own: its size, about its centre.
    Vector2 s = canvas->Size();
    return {-s * 0.5f, s};
  }
  return {};
}

Rect RectTransform::ParentRect() const { return ParentRectOf(GetTransform()); }

// The result has the pivot at its origin. In an 800x600 parent, anchors (0, 0) to (1, 0.5) with
// size delta (-20, 10) give 780x310, and a centred pivot puts the minimum at (-390, -155).
Rect RectTransform::RectIn(const Rect& parentRect) const {
  Vector2 size;
  if (IsRootCanvasRect()) {
    size = GetGameObject().GetComponent<Canvas>()->Size();
  } else {
    size = parentRect.Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  }
  return {-size * pivot_, size};
}

// Blends between the two anchors by the pivot, in the parent's space: with the parent's x from
// -400 to 400, anchors 0.25 to 0.75 and pivot 1, the point is at x = 200.
Vector2 RectTransform::AnchorReference(const Rect& p) const {
  return p.Min() + p.Size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

void RectTransform::TakeUpMove() const {
  if (placed_) TakeUpMove(ParentRect());
}

void RectTransform::TakeUpMove(const Rect& parentRect) const {
  // Before the first placement the Transform's position did not come from here, so it is not read
  // as a move.
  if (!placed_) return;
  Vector3 local = GetTransform().LocalPosition();
  Vector2 now{local.x, local.y};
  if (now == placedLocal_) return;
  anchoredPosition_ = now - AnchorReference(parentRect);
  placedLocal_ = now;
}

void RectTransform::NoticeSize(const Rect& own) {
  const Vector2 size = own.Size();
  if (sized_ && size == placedSize_) return;
  // Stored before the handlers run, so a handler that triggers layout at the same size does not
  // notify again.
  placedSize_ = size;
  sized_ = true;
  // By handle: a handler may add or destroy components.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : GetGameObject().Components()) {
    if (dynamic_cast<IRectTransformSizeHandler*>(c.get())) handlers.emplace_back(c.get());
  }
  for (const Ref<Component>& ref : handlers) {
    Component* c = ref.Get();
    if (c && c->IsActiveAndEnabled()) dynamic_cast<IRectTransformSizeHandler*>(c)->OnRectTransformDimensionsChange();
  }
}

void RectTransform::Place() { PlaceIn(ParentRect()); }

void RectTransform::PlaceIn(const Rect& parentRect) {
  NoticeSize(RectIn(parentRect));
  if (IsRootCanvasRect()) return;
  // A move by other code has to be absorbed first, or the position written below would undo it.
  TakeUpMove(parentRect);
  Vector2 want = AnchorReference(parentRect) + anchoredPosition_;
  Transform& t = GetTransform();
  Vector3 local = t.LocalPosition();
  if (local.x != want.x || local.y != want.y) t.SetLocalPosition({want.x, want.y, local.z});
  placedLocal_ = want;
  placed_ = true;
}

// Objects without a rectangle are passed through, so rectangles further down are still reached;
// each rectangle then handles its own subtree.
void RectTransform::TakeUpBelow(const Transform& t) {
  for (Transform* child : t.Children()) {
    if (auto* rt = child->GetGameObject().GetComponent<RectTransform>()) {
      rt->TakeUpSubtree();
    } else {
      TakeUpBelow(*child);
    }
  }
}

void RectTransform::PlaceBelow(const Transform& t) {
  for (Transform* child : t.Children()) {
    if (auto* rt = child->GetGameObject().GetComponent<RectTransform>()) {
      rt->PlaceSubtree();
    } else {
      PlaceBelow(*child);
    }
  }
}

void RectTransform::TakeUpSubtree() const {
  TakeUpMove();
  TakeUpBelow(GetTransform());
}

void RectTransform::PlaceSubtree() {
  HOTFIX(PlaceSubtree);
  Place();
  PlaceBelow(GetTransform());
}

// Goes up first, so the rectangles above are placed before this one. A root canvas is refreshed
// instead of placed, and siblings are not laid out by this function itself.
void RectTransform::PlaceWithParents() {
  HOTFIX(PlaceWithParents);
  Transform* parent = GetTransform().Parent();
  if (parent) {
    if (auto* rt = parent->GetGameObject().GetComponent<RectTransform>()) {
      rt->PlaceWithParents();
    } else if (auto* canvas = parent->GetGameObject().GetComponentInParent<Canvas>(true)) {
      canvas->RootCanvas()->Refresh();
    }
  }
  if (auto* canvas = GetGameObject().GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
    canvas->Refresh();
    return;
  }
  Place();
}

// Moves below must be taken up against the old size. A child anchored to the right edge of a
// centred parent 200 wide and moved to x = 80 is at -20 from its reference of 100; read after
// widening to 300, it would wrongly become -70.
template <class Change>
void RectTransform::ChangeGeometry(Change change) {
  TakeUpSubtree();
  change();
  PlaceSubtree();
}

void RectTransform::Awake() {
  HOTFIX(Awake);
  // On a first placement nothing is taken up, so the anchored position overwrites the Transform's
  // x and y.
  Place();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  HOTFIX(SetAnchorMin, v);
  ChangeGeometry([&] { anchorMin_ = v; });
}

void RectTransform::SetAnchorMax(Vector2 v) {
  HOTFIX(SetAnchorMax, v);
  ChangeGeometry([&] { anchorMax_ = v; });
}

void RectTransform::SetPivot(Vector2 v) {
  HOTFIX(SetPivot, v);
  ChangeGeometry([&] { pivot_ = v; });
}

void RectTransform::SetSizeDelta(Vector2 v) {
  HOTFIX(SetSizeDelta, v);
  ChangeGeometry([&] { sizeDelta_ = v; });
}

Vector2 RectTransform::AnchoredPosition() const {
  HOTFIX(AnchoredPosition);
  TakeUpMove();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  HOTFIX(SetAnchoredPosition, v);
  // Marks any pending move as seen; otherwise the one inside Place would replace the new value
  // with the moved position.
  TakeUpMove();
  anchoredPosition_ = v;
  Place();
}

Vector2 RectTransform::OffsetMin() const {
  HOTFIX(OffsetMin);
  return AnchoredPosition() - sizeDelta_ * pivot_;
}

Vector2 RectTransform::OffsetMax() const {
  HOTFIX(OffsetMax);
  return AnchoredPosition() + sizeDelta_ * (Vector2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
  HOTFIX(SetOffsetMin, v);
  // With pivot 0.5, size delta 100 and anchored position 30, the offsets are -20 and 80. Setting
  // the minimum to 0 gives delta 20, size delta 80 and position 40, so the maximum stays 80.
  Vector2 delta = v - OffsetMin();
  ChangeGeometry([&] {
    sizeDelta_ -= delta;
    anchoredPosition_ += delta * (Vector2(1.0f) - pivot_);
  });
}

void RectTransform::SetOffsetMax(Vector2 v) {
  HOTFIX(SetOffsetMax, v);
  Vector2 delta = v - OffsetMax();
  ChangeGeometry([&] {
    sizeDelta_ += delta;
    anchoredPosition_ += delta * pivot_;
  });
}

Vector2 RectTransform::ParentSize() const {
  HOTFIX(ParentSize);
  return ParentRect().Size();
}

Rect RectTransform::GetRect() const {
  HOTFIX(GetRect);
  // A root canvas takes its size from the canvas, so the walk up the parents is skipped.
  return RectIn(IsRootCanvasRect() ? Rect{} : ParentRect());
}

std::vector<Vector3> RectTransform::GetWorldCorners() const {
  HOTFIX(GetWorldCorners);
  // The rectangle is computed now, but the corners pass through the Transforms as last placed, so
  // pending layout above should be run first with PlaceWithParents.
  Rect r = GetRect();
  const Transform& t = GetTransform();
  return {t.TransformPoint({r.XMin(), r.YMin(), 0}), t.TransformPoint({r.XMin(), r.YMax(), 0}),
          t.TransformPoint({r.XMax(), r.YMax(), 0}), t.TransformPoint({r.XMax(), r.YMin(), 0})};
}

void RectTransform::Bind(reflect::ClassBuilder<RectTransform>& c) {
  c.Namespace("Engine").Base<Component>().Doc(
      "The rectangle layout of an interface object, beside its Transform, which it places: the Transform's local x, y "
      "are the anchors' reference point plus the anchored position, and moves of the Transform are taken up.");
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
  c.Property("rect", &RectTransform::GetRect).Doc("the rectangle in its own space, from its pivot");
  c.Method("ParentSize", &RectTransform::ParentSize).Doc("the parent rectangle's size, else the canvas's");
  c.Method("GetWorldCorners", &RectTransform::GetWorldCorners)
      .Doc("the corners in world space: bottom left, top left, top right, bottom right");
  c.Method("PlaceWithParents", &RectTransform::PlaceWithParents)
      .Doc("lays out this rectangle and those above it now (the layout pass does it every frame)");
  c.Method("PlaceSubtree", &RectTransform::PlaceSubtree).Doc("lays out this rectangle and everything below it now");
}

}  // namespace engine
