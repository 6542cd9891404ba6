#pragma once
// The rectangle layout of an interface object: anchors in the parent's rectangle, a pivot,
// an anchored position and a size delta, and the derived offsets of the rectangle's
// corners from its anchors. Lives beside the object's Transform and places it.
//
// Placement. The Transform's local x and y are the pivot's place in the parent's
// rectangle: the anchors' reference point (the point between the anchors that the pivot
// picks, in the parent's space, whose origin is the parent's pivot) plus the anchored
// position; its local z, rotation and scale stay the Transform's own. Every change made
// here moves the Transform at once; a change of this rectangle's size or pivot moves the
// rectangles below it too, keeping their anchored positions. Moves made on the Transform
// itself (a local or world position, or a re-parenting that keeps the world pose) are
// taken up: the anchored position follows them. A re-parenting that keeps the local pose
// keeps the anchored position, and the new parent's layout places the object at the next
// layout pass (at the start of every frame, and before every conversion and pointer test
// that involves the rectangle). The rectangle of a root canvas is the canvas's, and the
// canvas places its Transform (see Canvas).

#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

// Taken by a component that follows the size of its object's rectangle: called on the
// live ones whenever a placement finds the size changed (the first placement counts as
// a change): by its own size delta or anchors, a parent's size, a new screen size.
class IRectTransformSizeHandler {
 public:
  virtual ~IRectTransformSizeHandler() = default;
  virtual void OnRectTransformDimensionsChange() = 0;
};

class RectTransform : public Component {
  SCRIPT_CLASS(RectTransform)

 public:
  RectTransform();
  std::string_view TypeName() const override { return "RectTransform"; }

  Vector2 AnchorMin() const {
    HOTFIX(AnchorMin);
    return anchorMin_;
  }
  void SetAnchorMin(Vector2 v);
  Vector2 AnchorMax() const {
    HOTFIX(AnchorMax);
    return anchorMax_;
  }
  void SetAnchorMax(Vector2 v);
  Vector2 Pivot() const {
    HOTFIX(Pivot);
    return pivot_;
  }
  void SetPivot(Vector2 v);
  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  Vector2 SizeDelta() const {
    HOTFIX(SizeDelta);
    return sizeDelta_;
  }
  void SetSizeDelta(Vector2 v);

  // Offset of the lower-left corner from the lower-left anchor, and of the upper-right
  // corner from the upper-right anchor. Setting one keeps the other corner in place.
  Vector2 OffsetMin() const;
  Vector2 OffsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // The rectangle in its own space (origin at its pivot): its size is the parent's size
  // times the anchors' span plus the size delta.
  Rect GetRect() const;
  // The parent's rectangle size: the parent RectTransform's, else its canvas's.
  Vector2 ParentSize() const;
  // The corners in world space: bottom left, top left, top right, bottom right.
  std::vector<Vector3> GetWorldCorners() const;

  // Lays out this rectangle and those above it now, as the layout pass would (the root
  // canvas first): what the conversions do before they read the Transform.
  void PlaceWithParents();
  // Lays out this rectangle and everything below it.
  void PlaceSubtree();

  void Awake() override;

 private:
  friend class Canvas;
  friend class InterfaceSystem;
  // The parent's rectangle in the parent's space, and whether this is a root canvas's.
  Rect ParentRect() const;
  // The rectangle that the parent of `child` gives it to lay out in.
  static Rect ParentRectOf(const Transform& child);
  bool IsRootCanvasRect() const;
  // The rectangle in its own space, given the parent's (the layout pass hands it down).
  Rect RectIn(const Rect& parentRect) const;
  Vector2 AnchorReference(const Rect& parentRect) const;
  // Takes up a move of the Transform made elsewhere.
  void TakeUpMove() const;
  void TakeUpMove(const Rect& parentRect) const;
  void Place();
  void PlaceIn(const Rect& parentRect);
  void TakeUpSubtree() const;
  // Runs a change of size, anchors or pivot: moves elsewhere are taken up under the old
  // layout, then everything below is placed under the new one.
  template <class Change>
  void ChangeGeometry(Change change);
  void NoticeSize(const Rect& own);
  static void TakeUpBelow(const Transform& t);
  static void PlaceBelow(const Transform& t);

  Vector2 anchorMin_{0.5f};
  Vector2 anchorMax_{0.5f};
  Vector2 pivot_{0.5f};
  mutable Vector2 anchoredPosition_{0.0f};
  Vector2 sizeDelta_{100.0f};
  // The local x, y this rectangle last gave its Transform, and its size then.
  mutable Vector2 placedLocal_{0.0f};
  mutable bool placed_ = false;
  Vector2 placedSize_{0.0f};
  bool sized_ = false;
};

}  // namespace engine
