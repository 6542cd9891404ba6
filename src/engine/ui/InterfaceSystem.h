#pragma once
// The interface's share of the frame, at its start (after input, before Start and
// Update):
//   1. the layout pass: every enabled root canvas is placed, then everything below it is
//      laid out, parents before children (a content size fitter, then a layout group,
//      then the rectangles);
//   2. the pointers' events (see EventSystem), on that layout.
// It also answers interface raycasts: the raycast targets under a screen point.

#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

class Camera;
class Canvas;
class GameObject;
class Graphic;
class Transform;

struct InterfaceHit {
  Graphic* graphic = nullptr;
  Camera* camera = nullptr;  // the camera it was seen through (null: overlay)
};

class InterfaceSystem final : public EngineSystem {
 public:
  explicit InterfaceSystem(Engine& engine) : engine_(engine) {}

  void OnFrameStart() override;

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  // The enabled canvases, in the order they were enabled (destroyed ones read null).
  const std::vector<Ref<Canvas>>& Canvases() const { return canvases_; }

  // Lays out every enabled root canvas now.
  void LayoutAll();
  // The raycast targets under a screen point, the top one first: canvases by their place
  // (overlays above those seen through cameras; cameras by depth; then by sorting order;
  // then the later enabled), within a canvas the later drawn (later in the hierarchy)
  // first. Valid until the interface changes.
  void Raycast(Vector2 screenPoint, std::vector<InterfaceHit>& out);
  // Whether any raycast target lies under the point (allocates nothing once warm).
  bool AnyHit(Vector2 screenPoint);

  // How far (in pixels) a pointer moves before its press becomes a drag.
  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

 private:
  struct PointerState {
    PointerEventData data;
    Ref<GameObject> clickTarget;  // the click handler under the press
    Ref<GameObject> dragTarget;   // the drag handler under the press
  };
  void LayoutNode(Transform& t, const Rect& parentRect);
  void ProcessPointers();
  void Press(PointerState& p);
  void Move(PointerState& p);
  void Release(PointerState& p, bool canceled);
  GameObject* TopHit(Vector2 screenPoint, Camera** camera);
  struct Candidate {
    InterfaceHit hit;
    int tier;        // 1 for overlays
    float depth;     // the camera's depth
    int sorting;     // the canvas's sorting order
    int canvas;      // its place in the list
    int order;       // drawing order within the canvas
  };
  void Collect(Transform& t, const Transform& root, const Rect& parentRect, const ui_detail::ScreenLine& line, Camera* camera,
               bool blocks, const Candidate& key, int& order);
  std::vector<Candidate> candidates_;

  Engine& engine_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<PointerState> pointers_;
  std::vector<InterfaceHit> hits_;
  float dragThreshold_ = 10;
};

}  // namespace engine
