/*
 * Compares segment crossing and Bezier evaluation with tables of hand-worked results. Both are
 * called directly, with no engine host, and each row is independent of the others.
 */
#include <gtest/gtest.h>

#include "core/BezierMaker.h"
#include "core/MathUtil.h"

using core::BezierMaker;
using core::MathUtil;
using engine::Vector2;
using engine::Vector3;

namespace {

TEST(MathUtil, GetCrossPointOfSegments) {
  // columns: p1, p2, p3, p4, intersect, point
  struct Case {
    Vector2 p1, p2, p3, p4;
    bool hit;
    Vector2 point;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, {0, 0}},    // parallel
      {{0, 0}, {1, 1}, {2, 2}, {3, 3}, false, {0, 0}},    // on one line
      {{0, 0}, {1, 1}, {0, 4}, {4, 0}, false, {0, 0}},    // would meet beyond p2
      {{0, 0}, {4, 0}, {2, -1}, {2, -0.5f}, false, {0, 0}},  // beyond p4
      {{0, 0}, {4, 0}, {4, -1}, {4, 1}, true, {4, 0}},    // at an end
      {{0, 0}, {0, 0}, {0, 0}, {1, 1}, false, {0, 0}},    // degenerate
  };
  for (const Case& c : cases) {
    // Starts at 9, 9 so that a miss has to write 0, 0 itself; a call that left the out parameter
    // alone would fail the rows without a crossing.
    Vector2 result{9, 9};
    EXPECT_EQ(MathUtil::getCrossPoint(c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y, c.p4.x, c.p4.y, result), c.hit)
        << c.p1.x << "," << c.p1.y << " " << c.p4.x << "," << c.p4.y;
    EXPECT_NEAR(result.x, c.point.x, 1e-6f);
    EXPECT_NEAR(result.y, c.point.y, 1e-6f);
  }
}

TEST(BezierMaker, BernsteinFormWithClampedEnds) {
  // At 0.25 the three weights are 0.5625, 0.375 and 0.0625, so x = 0.375 + 2 * 0.0625 = 0.5 and y
  // = 2 * 0.375 = 0.75.
  BezierMaker curve({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
  // columns: progress, point
  std::pair<float, Vector3> cases[] = {
      {0.5f, {1, 1, 0}}, {-1, {0, 0, 0}}, {0, {0, 0, 0}}, {2, {2, 0, 0}}, {1, {2, 0, 0}}, {0.25f, {0.5f, 0.75f, 0}}};
  for (auto& [t, p] : cases) {
    Vector3 got = curve.Bezier(t);
    EXPECT_NEAR(got.x, p.x, 1e-5f) << t;
    EXPECT_NEAR(got.y, p.y, 1e-5f) << t;
    EXPECT_NEAR(got.z, p.z, 1e-5f) << t;
  }
  EXPECT_EQ(BezierMaker({{3, 4, 5}}).Bezier(0.5f), Vector3(3, 4, 5)) << "one point";
  EXPECT_EQ(BezierMaker({}).Bezier(0.5f), Vector3(0.0f)) << "no point";
}

TEST(BezierMaker, FactorialInFloats) {
  EXPECT_EQ(BezierMaker::Factorial(0), 1.0f);
  EXPECT_EQ(BezierMaker::Factorial(1), 1.0f);
  EXPECT_EQ(BezierMaker::Factorial(5), 120.0f);
  EXPECT_EQ(BezierMaker::Factorial(-3), 1.0f);
  // The product stops before the factor 0.5, which would have brought it down to 1.875.
  EXPECT_FLOAT_EQ(BezierMaker::Factorial(2.5f), 3.75f);  // 2.5 * 1.5
}

}  // namespace
