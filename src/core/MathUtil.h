#pragma once
// Plane geometry helpers.

#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace core {

class MathUtil {
  SCRIPT_CLASS(MathUtil)

 public:
  // True, with the intersection point, when the segments p1-p2 and p3-p4 intersect;
  // false with (0, 0) when they do not (parallel or degenerate segments included).
  static bool getCrossPoint(float p1_x, float p1_y, float p2_x, float p2_y, float p3_x, float p3_y, float p4_x, float p4_y,
                            engine::Vector2& result);
};

}  // namespace core
