#pragma once
// The interface's pointer handling, as scripts and components reach it.
//
// Raycasts. The elements under a screen point are the raycast targets (see Graphic)
// whose rectangles hold it, seen through their canvas's event camera, the top one first
// (see InterfaceSystem::Raycast for the order).
//
// Pointers. Every finger, and the mouse's primary button (pointer -1), is a pointer; at
// the start of each frame, after the layout pass, the event system delivers what each did
// since the last frame (see PointerEvents.h for who gets each call):
// - down: OnPointerDown on the element under it;
// - moving farther than dragThreshold pixels from where it went down, when something
//   under the press takes drags: OnBeginDrag, then OnDrag for every frame it moves;
//   when what takes the drag is not what took the press, the press ends there
//   (OnPointerUp) and no click follows;
// - up: OnPointerUp on what took the press; OnPointerClick when the click handler under
//   it is still the one it went down on; OnEndDrag when it was dragging. A canceled
//   touch, or one that vanishes, gets no click.
// Buttons take clicks (Button::Press), sliders presses and drags, scroll bars and scroll
// views drags.

#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace engine {

class GameObject;

class EventSystem {
  SCRIPT_CLASS(EventSystem)

 public:
  // Whether an interface element lies under the pointer: the finger with that id in this
  // frame's touches (false when there is none), or the mouse (where it was last put) for -1.
  static bool IsPointerOverGameObject(int pointerId);
  // The mouse pointer.
  static bool IsPointerOverGameObject();
  // The objects of the raycast targets under a screen point, the top one first.
  static std::vector<GameObject*> RaycastAll(Vector2 screenPoint);
  static float PixelDragThreshold();
  static void SetPixelDragThreshold(float pixels);
};

}  // namespace engine
