#pragma once
// An axis-aligned rectangle by its minimum corner and size (interface layout, viewports).

#include <string>

#include "engine/math/Math.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}
  constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }

  constexpr float XMin() const { return x; }
  constexpr float YMin() const { return y; }
  constexpr float XMax() const { return x + width; }
  constexpr float YMax() const { return y + height; }
  Vector2 Position() const { return {x, y}; }
  Vector2 Size() const { return {width, height}; }
  Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 Min() const { return {XMin(), YMin()}; }
  Vector2 Max() const { return {XMax(), YMax()}; }

  // Inclusive of the minimum edges, exclusive of the maximum ones; a rectangle of
  // negative size contains the points between its corners.
  bool Contains(Vector2 point) const;
  // True when the interiors intersect.
  bool Overlaps(const Rect& other) const;
  std::string ToString() const;

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
