#pragma once
// What a pointer (a finger, or the mouse's primary button) does to the interface, as the
// event system delivers it to components (see EventSystem for when each call comes).
// A component takes a kind of call by deriving from its handler, and every live component
// of the chosen object that takes it is called. The object is the first one, from the
// element under the pointer up through its parents, with a live component taking the
// call (for a drag: IDragHandler; its begin and end go to that same object), so an inner
// handler keeps the call from the outer ones (a drag on a list item's own drag handler
// never reaches the scroll view around it).

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace engine {

class Camera;
class GameObject;

// What a handler is told; a copy for scripts (hotfix replacements of the handlers).
struct PointerEventData {
  SCRIPT_VALUE(PointerEventData)
  int pointerId = 0;                  // the finger's id; -1 for the mouse
  Vector2 position{0.0f};             // now, in screen pixels
  Vector2 delta{0.0f};                // since the last frame
  Vector2 pressPosition{0.0f};        // where the pointer went down
  Ref<GameObject> pointerPress;       // the object that took the press (down, up, click)
  Ref<GameObject> pointerDrag;        // the object that takes the drag
  bool dragging = false;
  // The camera through which the element under the press is seen (null for overlay
  // canvases): what ScreenPointToLocalPointInRectangle wants for it.
  Ref<Camera> pressEventCamera;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& data) = 0;
};

}  // namespace engine
