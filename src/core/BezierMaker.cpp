#include "core/BezierMaker.h"

#include <cmath>
#include <limits>

engine::Vector3 BezierMaker::Bezier(float progress) const {
  if (_ctrlNodes.empty()) return engine::Vector3(0.0f);
  if (progress <= 0) return _ctrlNodes.front();
  if (progress >= 1) return _ctrlNodes.back();
  const int n = int(_ctrlNodes.size()) - 1;
  engine::Vector3 point(0.0f);
  for (int i = 0; i <= n; ++i) {
    float c = Factorial(float(n)) / (Factorial(float(i)) * Factorial(float(n - i)));
    float weight = c * std::pow(1.0f - progress, float(n - i)) * std::pow(progress, float(i));
    point += weight * _ctrlNodes[size_t(i)];
  }
  return point;
}

float BezierMaker::Factorial(float num) {
  // A loop instead of recursion, multiplying in the recursion's order (the smallest
  // factor first), so large degrees cannot exhaust the stack.
  if (num > 64.0f) return std::numeric_limits<float>::infinity();  // past the float range from 35 on
  int terms = 0;
  for (float k = num; k > 1.0f; k -= 1.0f) ++terms;
  float result = 1.0f;
  for (int j = terms - 1; j >= 0; --j) result = (num - float(j)) * result;
  return result;
}
