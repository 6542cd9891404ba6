/*
 * Evaluates a Bezier curve as a weighted sum of its control points. The constructor takes over the
 * points, Bezier computes a Bernstein weight for each, and Factorial supplies the binomial
 * coefficients.
 */
#include "core/BezierMaker.h"

#include <cmath>
#include <limits>

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace core {

BezierMaker::BezierMaker(std::vector<engine::Vector3> ctrlNodes) {
  // The hook sees the points before they are moved into the member.
  HOTFIX_CTOR(ctrlNodes);
  _ctrlNodes = std::move(ctrlNodes);
}

engine::Vector3 BezierMaker::Bezier(float progress) const {
  HOTFIX(Bezier, progress);
  if (_ctrlNodes.empty()) return engine::Vector3(0.0f);
  // Both ends return the stored point itself, free of rounding, and progress outside 0 to 1 is
  // clamped to them.
  if (progress <= 0) return _ctrlNodes.front();
  if (progress >= 1) return _ctrlNodes.back();
  const int n = int(_ctrlNodes.size()) - 1;
  engine::Vector3 point(0.0f);
  for (int i = 0; i <= n; ++i) {
    float c = Factorial(float(n)) / (Factorial(float(i)) * Factorial(float(n - i)));
    // With three points n is 2 and the coefficients are 1, 2, 1; at progress 0.5 the weights are
    // 0.25, 0.5 and 0.25, which add up to 1.
    float weight = c * std::pow(1.0f - progress, float(n - i)) * std::pow(progress, float(i));
    point += weight * _ctrlNodes[size_t(i)];
  }
  return point;
}

float BezierMaker::Factorial(float num) {
  HOTFIX_STATIC(Factorial, num);
  // A loop instead of recursion, multiplying in the recursion's order (the smallest
  // factor first), so large degrees cannot exhaust the stack.
  if (num > 64.0f) return std::numeric_limits<float>::infinity();  // past the float range from 35 on
  int terms = 0;
  // Counts the factors above 1. For num = 4 that is 3, and the next loop multiplies 2, 3 and 4 to
  // give 24; for 1 or less it is 0 and the result stays 1.
  for (float k = num; k > 1.0f; k -= 1.0f) ++terms;
  float result = 1.0f;
  for (int j = terms - 1; j >= 0; --j) result = (num - float(j)) * result;
  return result;
}

void BezierMaker::Bind(engine::reflect::ClassBuilder<BezierMaker>& c) {
  c.Doc("A Bezier curve of any degree through its control points, evaluated in single precision.");
  c.Constructor<std::vector<engine::Vector3>>().Params({"ctrlNodes"}).Doc("the control points in order (a table or a list)");
  c.Method("Bezier", &BezierMaker::Bezier)
      .Params({"progress"})
      .Doc("the first point at 0 or less, the last at 1 or more, the Bernstein sum between");
  c.Static("Factorial", &BezierMaker::Factorial).Params({"num"}).Doc("1 for 1 or less, else num times Factorial(num - 1)");
}

}  // namespace core
