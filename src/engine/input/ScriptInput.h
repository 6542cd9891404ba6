#pragma once
// The current engine's input as static calls: what scripts reach as Engine.Input.

#include <vector>

#include "engine/input/Input.h"
#include "engine/reflect/Script.h"

namespace engine {

class ScriptInput {
  SCRIPT_CLASS(ScriptInput)

 public:
  static int TouchCount();
  // The touch at `index` (0 ..< TouchCount); out of range is an error.
  static Touch GetTouch(int index);
  static std::vector<Touch> Touches();
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool AnyKey();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 MousePosition();
};

}  // namespace engine
