#pragma once
// A virtual joystick: the direction the player asks for, read once a frame by the script
// that drives a unit. A finger that goes down anywhere becomes the stick (its first
// position the stick's centre) until it lifts; dragging it Radius pixels away is full
// tilt, less than DeadZone × Radius reads as none. Without such a finger, the keys W A S D
// or the arrow keys give the eight directions at full tilt (desktop runs). Screen axes:
// x to the right, y up; a unit on the ground plane maps them to world x and z.

#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace engine {

class VirtualJoystick {
  SCRIPT_CLASS(VirtualJoystick)

 public:
  VirtualJoystick();

  // Drag in pixels for full tilt; 0 or less: any drag is full tilt.
  float Radius = 100.0f;
  // Fraction of Radius below which the stick reads zero.
  float DeadZone = 0.1f;

  // Reads the current engine's input of this frame.
  void Update();
  // Length 0 to 1.
  Vector2 Direction() const;
  // A finger or a key holds the stick.
  bool Active() const;
  // The finger holding the stick, -1 for none.
  int FingerId() const;
  Vector2 Origin() const;

 private:
  Vector2 direction_{0.0f};
  Vector2 origin_{0.0f};
  int fingerId_ = -1;
  bool active_ = false;
};

}  // namespace engine
