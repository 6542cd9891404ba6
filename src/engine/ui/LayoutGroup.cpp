/*
 * Arranges the active child rectangles of an object in a row or a column, and can size the object
 * to hold them. Both directions share one algorithm that works on an axis index, 0 for x and 1 for
 * y, chosen by a flag fixed at construction. Arrange walks the children twice, first to measure
 * and then to place, and writes its results through the setters of each RectTransform. A fitter
 * turns the group's preferred size into a size delta, which has to happen before Arrange so that
 * the children are laid out in the final rectangle.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// How far along the free room an alignment puts things: x from the left, y from the top.
Vector2 AlignmentFractions(TextAnchor a) {
  // The enumerators run row by row, three to a row, so the remainder gives the column and the
  // quotient the row: LowerCenter is 7, hence x = 1 * 0.5 and y = 2 * 0.5. Reordering TextAnchor
  // would break this.
  const int i = int(a);
  return {float(i % 3) * 0.5f, float(i / 3) * 0.5f};
}

// Only the child's own active flag counts, not that of its parents. Children that are inactive or
// have no rectangle take up neither a slot nor spacing.
template <class Fn>
void ForEachLaidOutChild(const Component& group, bool reverse, Fn fn) {
  const auto& children = group.GetTransform().Children();
  const int n = int(children.size());
  for (int k = 0; k < n; ++k) {
    Transform* child = children[size_t(reverse ? n - 1 - k : k)];
    GameObject& go = child->GetGameObject();
    if (!go.ActiveSelf()) continue;
    if (auto* rt = go.GetComponent<RectTransform>()) fn(*rt);
  }
}

// Turns a top-left offset measured downwards into an anchored position measured upwards to the
// pivot: top left (10, 5), size (100, 40) and a centred pivot give (60, -25). With both anchors on
// one corner their span is zero, so the size delta is the whole size.
void PlaceChild(RectTransform& rt, Vector2 topLeft, Vector2 size) {
  const Vector2 corner{0, 1};
  // The anchor and size setters lay out the child's whole subtree again, so values that already
  // match are not written.
  if (rt.AnchorMin() != corner) rt.SetAnchorMin(corner);
  if (rt.AnchorMax() != corner) rt.SetAnchorMax(corner);
  if (rt.SizeDelta() != size) rt.SetSizeDelta(size);
  const Vector2 pivot = rt.Pivot();
  const Vector2 position{topLeft.x + size.x * pivot.x, -(topLeft.y + size.y * (1 - pivot.y))};
  if (rt.AnchoredPosition() != position) rt.SetAnchoredPosition(position);
}

}  // namespace

HorizontalOrVerticalLayoutGroup::HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) { HOTFIX_CTOR(vertical); }
HorizontalLayoutGroup::HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) { HOTFIX_CTOR(); }
VerticalLayoutGroup::VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) { HOTFIX_CTOR(); }

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
  HOTFIX(PreferredSize);
  // Index a runs along the row or column, c across it. Children of 50x20 and 60x30 in a row, with
  // spacing 5 and padding 10 on each edge, give 135 by 50; without children the padding alone
  // remains.
  const int a = vertical_ ? 1 : 0, c = 1 - a;
  float along = 0, across = 0;
  int n = 0;
  ForEachLaidOutChild(*this, false, [&](RectTransform& rt) {
    const Vector2 size = rt.GetRect().Size();
    along += size[a];
    across = std::max(across, size[c]);
    ++n;
  });
  if (n > 1) along += spacing_ * float(n - 1);
  const Vector2 pad{padding_.left + padding_.right, padding_.top + padding_.bottom};
  Vector2 out;
  out[a] = along + pad[a];
  out[c] = across + pad[c];
  return out;
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
  HOTFIX(Arrange);
  auto* self = GetGameObject().GetComponent<RectTransform>();
  if (!self) return;
  const Rect r = self->GetRect();
  const Vector2 inner{r.width - padding_.left - padding_.right, r.height - padding_.top - padding_.bottom};
  const int a = vertical_ ? 1 : 0, c = 1 - a;
  const bool controlAlong = vertical_ ? controlHeight_ : controlWidth_;
  const bool expandAlong = vertical_ ? expandHeight_ : expandWidth_;
  const bool controlAcross = vertical_ ? controlWidth_ : controlHeight_;
  const bool expandAcross = vertical_ ? expandWidth_ : expandHeight_;
  const Vector2 fractions = AlignmentFractions(alignment_);
  const float alignAlong = fractions[a], alignAcross = fractions[c];

  int n = 0;
  float total = 0;
  // The first walk only measures, because the free room must be known before the first child can
  // be placed.
  ForEachLaidOutChild(*this, reverse_, [&](RectTransform& rt) {
    total += rt.GetRect().Size()[a];
    ++n;
  });
  if (n == 0) return;
  // Three children in an inner length of 320 with spacing 10 get (320 - 20) / 3 = 100 each. The
  // clamp keeps the share from going negative when the spacing alone exceeds the room.
  const float share = std::max(0.0f, (inner[a] - spacing_ * float(n - 1)) / float(n));
  if (controlAlong && expandAlong) total = share * float(n);
  // Two children of 100 in a length of 300 with spacing 20 leave 80. When expanding, each slot
  // grows by 40; otherwise a centred row starts at 40. If the children overflow, extra is
  // negative: slots do not shrink, and without expansion a centred row spills over both ends.
  const float extra = inner[a] - total - spacing_ * float(n - 1);
  const float slotExtra = expandAlong && extra > 0 ? extra / float(n) : 0.0f;
  float at = expandAlong ? 0.0f : extra * alignAlong;
  ForEachLaidOutChild(*this, reverse_, [&](RectTransform& rt) {
    Vector2 size = rt.GetRect().Size();
    if (controlAlong && expandAlong) size[a] = share;
    if (controlAcross && expandAcross) size[c] = inner[c];
    // The slot advances the position while the child may be smaller than it, so the alignment
    // applies inside the slot. When the children take the equal share, the slot is just the child.
    const float slot = size[a] + slotExtra;
    Vector2 offset;
    offset[a] = at + (slot - size[a]) * alignAlong;
    offset[c] = (inner[c] - size[c]) * alignAcross;
    PlaceChild(rt, {padding_.left + offset.x, padding_.top + offset.y}, size);
    at += slot + spacing_;
  });
}

ContentSizeFitter::ContentSizeFitter() { HOTFIX_CTOR(); }

void ContentSizeFitter::Fit() {
  HOTFIX(Fit);
  auto* rt = GetGameObject().GetComponent<RectTransform>();
  auto* group = GetGameObject().GetComponent<HorizontalOrVerticalLayoutGroup>();
  if (!rt || !group) return;
  const Vector2 preferred = group->PreferredSize();
  // A rectangle's size is its anchors' span plus the size delta, so the span is subtracted:
  // anchors 0.25 to 0.75 in a parent 400 wide span 200, and a preferred width of 260 needs a delta
  // of 60. An unconstrained axis keeps its delta.
  const Vector2 span = rt->ParentSize() * (rt->AnchorMax() - rt->AnchorMin());
  Vector2 delta = rt->SizeDelta();
  if (horizontal_ == FitMode::PreferredSize) delta.x = preferred.x - span.x;
  if (vertical_ == FitMode::PreferredSize) delta.y = preferred.y - span.y;
  if (delta != rt->SizeDelta()) rt->SetSizeDelta(delta);
}

void RectOffset::Bind(reflect::ClassBuilder<RectOffset>& c) {
  c.Namespace("Engine").Doc("Insets from the four edges of a rectangle. A copy.");
  c.Constructor([](float left, float right, float top, float bottom) { return RectOffset{left, right, top, bottom}; })
      .Params({"left", "right", "top", "bottom"});
  c.Constructor([] { return RectOffset{}; });
  c.Field("left", &RectOffset::left);
  c.Field("right", &RectOffset::right);
  c.Field("top", &RectOffset::top);
  c.Field("bottom", &RectOffset::bottom);
}

void HorizontalOrVerticalLayoutGroup::Bind(reflect::ClassBuilder<HorizontalOrVerticalLayoutGroup>& c) {
  c.Namespace("Engine").Base<Component>().Doc("Lays out a rectangle's active children in a row or a column.");
  c.Property("isVertical", &HorizontalOrVerticalLayoutGroup::IsVertical);
  c.Property("padding", &HorizontalOrVerticalLayoutGroup::Padding, &HorizontalOrVerticalLayoutGroup::SetPadding)
      .Doc("a copy: assign a whole Engine.RectOffset");
  c.Property("spacing", &HorizontalOrVerticalLayoutGroup::Spacing, &HorizontalOrVerticalLayoutGroup::SetSpacing);
  c.Property("childAlignment", &HorizontalOrVerticalLayoutGroup::ChildAlignment, &HorizontalOrVerticalLayoutGroup::SetChildAlignment);
  c.Property("childControlWidth", &HorizontalOrVerticalLayoutGroup::ChildControlWidth,
             &HorizontalOrVerticalLayoutGroup::SetChildControlWidth);
  c.Property("childControlHeight", &HorizontalOrVerticalLayoutGroup::ChildControlHeight,
             &HorizontalOrVerticalLayoutGroup::SetChildControlHeight);
  c.Property("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::ChildForceExpandWidth,
             &HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth);
  c.Property("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::ChildForceExpandHeight,
             &HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight);
  c.Property("reverseArrangement", &HorizontalOrVerticalLayoutGroup::ReverseArrangement,
             &HorizontalOrVerticalLayoutGroup::SetReverseArrangement);
  c.Property("preferredSize", &HorizontalOrVerticalLayoutGroup::PreferredSize).Doc("the size that holds the children as they are");
  c.Method("Arrange", &HorizontalOrVerticalLayoutGroup::Arrange).Doc("lays out the children now (the layout pass does it every frame)");
}

void HorizontalLayoutGroup::Bind(reflect::ClassBuilder<HorizontalLayoutGroup>& c) {
  // Only the direction differs from the base, so no properties are added here.
  c.Namespace("Engine").Base<HorizontalOrVerticalLayoutGroup>().Doc("Lays out a rectangle's children in a row, left to right.");
}

void VerticalLayoutGroup::Bind(reflect::ClassBuilder<VerticalLayoutGroup>& c) {
  c.Namespace("Engine").Base<HorizontalOrVerticalLayoutGroup>().Doc("Lays out a rectangle's children in a column, top to bottom.");
}

void ContentSizeFitter::Bind(reflect::ClassBuilder<ContentSizeFitter>& c) {
  c.Namespace("Engine").Base<Component>().Doc("Sizes its rectangle to the preferred size of the layout group beside it.");
  c.NestedEnum<FitMode>([](reflect::EnumBuilder<FitMode>& e) {
    e.Name("FitMode").Doc("Whether an axis takes the preferred size.");
    e.Value("Unconstrained", FitMode::Unconstrained).Value("PreferredSize", FitMode::PreferredSize);
  });
  c.Property("horizontalFit", &ContentSizeFitter::HorizontalFit, &ContentSizeFitter::SetHorizontalFit);
  c.Property("verticalFit", &ContentSizeFitter::VerticalFit, &ContentSizeFitter::SetVerticalFit);
  c.Method("Fit", &ContentSizeFitter::Fit).Doc("sizes the rectangle now (the layout pass does it every frame)");
}

}  // namespace engine
