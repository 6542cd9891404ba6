#pragma once
// The screen the current engine reports: its size in pixels and density, from the
// settings ("screen.width", "screen.height", "screen.dpi"). Without an engine the
// defaults of the settings apply.

namespace engine {

class Screen {
 public:
  static int Width();
  static int Height();
  static float Dpi();
};

}  // namespace engine
