#pragma once
// The screen of the current engine: its size in pixels (from the settings on a desktop,
// changed by resolution requests) and its density.

#include "engine/reflect/Script.h"

namespace engine {

class Screen {
  SCRIPT_CLASS(Screen)

 public:
  static int Width();
  static int Height();
  static float Dpi();
  // Changes the render resolution (the window on a desktop).
  static void SetResolution(int width, int height);
};

}  // namespace engine
