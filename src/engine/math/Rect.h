#pragma once
// An axis-aligned rectangle: the corner with the smallest coordinates, then the size.
// Normalised viewports and texture sections use 0..1; pixel rectangles use pixels.

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  friend constexpr bool operator==(const Rect&, const Rect&) = default;

  constexpr float XMin() const { return x; }
  constexpr float YMin() const { return y; }
  constexpr float XMax() const { return x + width; }
  constexpr float YMax() const { return y + height; }
};

}  // namespace engine
