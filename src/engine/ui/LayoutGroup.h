#pragma once
// Layout of a rectangle's children in a row (HorizontalLayoutGroup) or a column
// (VerticalLayoutGroup), and a rectangle that takes its group's size (ContentSizeFitter).
//
// A group lays out its active children that have a rectangle, in sibling order (reversed
// with reverseArrangement), inside its own rectangle less the padding: the first at the
// left (a column: at the top), each next one `spacing` further on. Each child keeps its
// size, except that with childControlWidth and childForceExpandWidth the children share
// the inner width equally (less the spacing), and with childControlHeight and
// childForceExpandHeight each takes the inner height (the same for a column, axes
// swapped). Room left along the row goes, with childForceExpandWidth, in equal parts to
// each child's slot, where the child sits by the alignment; without it, the row as a whole
// sits by the alignment. Across the row each child sits by the alignment. A laid-out child
// gets the parent's upper-left corner as both anchors, its size as size delta and the
// matching anchored position (its pivot stays). Groups lay out in the frame's layout pass,
// parents before children, and when Arrange is called.

#include <string_view>

#include "engine/math/Math.h"
#include "engine/reflect/Script.h"
#include "engine/scene/Component.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Insets from the four edges of a rectangle, in canvas units.
struct RectOffset {
  SCRIPT_VALUE(RectOffset)
  float left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

class HorizontalOrVerticalLayoutGroup : public Component {
  SCRIPT_CLASS(HorizontalOrVerticalLayoutGroup)

 public:
  std::string_view TypeName() const override { return "HorizontalOrVerticalLayoutGroup"; }
  bool IsVertical() const {
    HOTFIX(IsVertical);
    return vertical_;
  }
  RectOffset Padding() const {
    HOTFIX(Padding);
    return padding_;
  }
  void SetPadding(RectOffset p) {
    HOTFIX(SetPadding, p);
    padding_ = p;
  }
  float Spacing() const {
    HOTFIX(Spacing);
    return spacing_;
  }
  void SetSpacing(float s) {
    HOTFIX(SetSpacing, s);
    spacing_ = s;
  }
  TextAnchor ChildAlignment() const {
    HOTFIX(ChildAlignment);
    return alignment_;
  }
  void SetChildAlignment(TextAnchor a) {
    HOTFIX(SetChildAlignment, a);
    alignment_ = a;
  }
  bool ChildControlWidth() const {
    HOTFIX(ChildControlWidth);
    return controlWidth_;
  }
  void SetChildControlWidth(bool on) {
    HOTFIX(SetChildControlWidth, on);
    controlWidth_ = on;
  }
  bool ChildControlHeight() const {
    HOTFIX(ChildControlHeight);
    return controlHeight_;
  }
  void SetChildControlHeight(bool on) {
    HOTFIX(SetChildControlHeight, on);
    controlHeight_ = on;
  }
  bool ChildForceExpandWidth() const {
    HOTFIX(ChildForceExpandWidth);
    return expandWidth_;
  }
  void SetChildForceExpandWidth(bool on) {
    HOTFIX(SetChildForceExpandWidth, on);
    expandWidth_ = on;
  }
  bool ChildForceExpandHeight() const {
    HOTFIX(ChildForceExpandHeight);
    return expandHeight_;
  }
  void SetChildForceExpandHeight(bool on) {
    HOTFIX(SetChildForceExpandHeight, on);
    expandHeight_ = on;
  }
  bool ReverseArrangement() const {
    HOTFIX(ReverseArrangement);
    return reverse_;
  }
  void SetReverseArrangement(bool on) {
    HOTFIX(SetReverseArrangement, on);
    reverse_ = on;
  }

  // The size that holds the children as they are: padding, their sizes and the spacing
  // along the row, padding and the largest size across it.
  Vector2 PreferredSize() const;
  // Lays out the children now.
  void Arrange();

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical);

 private:
  bool vertical_;
  RectOffset padding_;
  float spacing_ = 0;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool controlWidth_ = false;
  bool controlHeight_ = false;
  bool expandWidth_ = true;
  bool expandHeight_ = true;
  bool reverse_ = false;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  SCRIPT_CLASS(HorizontalLayoutGroup)

 public:
  HorizontalLayoutGroup();
  std::string_view TypeName() const override { return "HorizontalLayoutGroup"; }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  SCRIPT_CLASS(VerticalLayoutGroup)

 public:
  VerticalLayoutGroup();
  std::string_view TypeName() const override { return "VerticalLayoutGroup"; }
};

enum class FitMode { Unconstrained, PreferredSize };

// Sizes its rectangle, on the axes that fit PreferredSize, to the preferred size of the
// layout group on the same object (nothing without one), before the group lays out its
// children in the layout pass, or when Fit is called.
class ContentSizeFitter final : public Component {
  SCRIPT_CLASS(ContentSizeFitter)

 public:
  ContentSizeFitter();
  std::string_view TypeName() const override { return "ContentSizeFitter"; }
  FitMode HorizontalFit() const {
    HOTFIX(HorizontalFit);
    return horizontal_;
  }
  void SetHorizontalFit(FitMode m) {
    HOTFIX(SetHorizontalFit, m);
    horizontal_ = m;
  }
  FitMode VerticalFit() const {
    HOTFIX(VerticalFit);
    return vertical_;
  }
  void SetVerticalFit(FitMode m) {
    HOTFIX(SetVerticalFit, m);
    vertical_ = m;
  }
  void Fit();

 private:
  FitMode horizontal_ = FitMode::Unconstrained;
  FitMode vertical_ = FitMode::Unconstrained;
};

}  // namespace engine
