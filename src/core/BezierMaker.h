#pragma once
// A Bezier curve of any degree through its control points (at least one), evaluated in
// the Bernstein form in single precision.

#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace core {

class BezierMaker {
  SCRIPT_CLASS(BezierMaker)

 public:
  explicit BezierMaker(std::vector<engine::Vector3> ctrlNodes);

  // The first point at progress 0 or less, the last at 1 or more; the zero vector for a
  // curve without points.
  engine::Vector3 Bezier(float progress) const;
  // 1 for num 1 or less, else num times Factorial(num - 1).
  static float Factorial(float num);

 private:
  std::vector<engine::Vector3> _ctrlNodes;
};

}  // namespace core
