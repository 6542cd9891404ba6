/*
 * Tests points and other rectangles against a Rect, and formats it as text.
 */
#include "engine/math/Rect.h"

#include <algorithm>

#include <fmt/format.h>

namespace engine {

bool Rect::Contains(Vector2 p) const {
  // Sorting the edges handles negative sizes: x 10 with width -4 covers 6 up to 10.
  float x0 = std::min(XMin(), XMax()), x1 = std::max(XMin(), XMax());
  float y0 = std::min(YMin(), YMax()), y1 = std::max(YMin(), YMax());
  return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

bool Rect::Overlaps(const Rect& o) const {
  return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
}

std::string Rect::ToString() const { return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", x, y, width, height); }

}  // namespace engine
