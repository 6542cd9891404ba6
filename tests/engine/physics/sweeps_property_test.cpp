// Every pair of cast and target shapes against the definition of a sweep's answer: at
// the distance it reports the two shapes touch, at no sampled distance before it do they
// overlap, and a sweep that misses overlaps nowhere along its path.

#include <gtest/gtest.h>

#include <random>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Sweep.h"

namespace physicstest {
namespace {

using namespace engine::physics::geom;

struct Random {
  std::mt19937 rng{99};
  double In(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  dvec3 Point(double r) { return {In(-r, r), In(-r, r), In(-r, r)}; }
  dmat3 Turn() {
    glm::dquat q(In(-1, 1), In(-1, 1), In(-1, 1), In(-1, 1));
    return glm::mat3_cast(glm::normalize(q));
  }
  Shape Any(Core kind, dvec3 at) {
    switch (kind) {
      case Core::Point: return MakeSphere(at, In(0.1, 1.5));
      case Core::Segment: {
        dvec3 half = Point(1.5);
        return MakeCapsule(at - half, at + half, In(0.1, 1));
      }
      case Core::Box: return MakeBox(at, {In(0.1, 2), In(0.1, 2), In(0.1, 2)}, Turn());
    }
    return {};
  }
};

Shape Moved(Shape s, const dvec3& by) {
  s.center += by;
  return s;
}

TEST(SweepsProperty, TheReportedDistanceIsTheFirstTouch) {
  const Core kinds[] = {Core::Point, Core::Segment, Core::Box};
  const char* names[] = {"sphere", "capsule", "box"};
  Random r;
  int hits = 0, misses = 0;
  for (int i = 0; i < 3000; ++i) {
    const Core castKind = kinds[i % 3], targetKind = kinds[(i / 3) % 3];
    const Shape target = r.Any(targetKind, r.Point(1));
    const Shape cast = r.Any(castKind, target.center + glm::normalize(r.Point(1)) * r.In(4, 8));
    if (Overlaps(cast, target)) continue;
    // Aimed near the target, so that both hits and near misses are common.
    const dvec3 dir = glm::normalize(target.center + r.Point(2.5) - cast.center);
    const double reach = 20;
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << names[i % 3] << " at " << names[(i / 3) % 3]);
    Contact c;
    const bool hit = Sweep(cast, dir, reach, target, c);
    const double end = hit ? c.distance : reach;
    const int samples = 400;
    for (int k = 0; k < samples; ++k) {
      const double t = end * k / samples;
      if (hit && t > c.distance - 1e-6) break;
      ASSERT_FALSE(Overlaps(Moved(cast, dir * t), target)) << "overlaps at " << t << " before " << end;
    }
    if (!hit) {
      ++misses;
      continue;
    }
    ++hits;
    const Shape there = Moved(cast, dir * c.distance);
    const double gap = CoreDistance(there, target) - cast.radius - target.radius;
    if (castKind == Core::Box && targetKind == Core::Box) {
      ASSERT_LE(gap, 1e-7);  // a lower bound of the gap between boxes
    } else {
      ASSERT_NEAR(gap, 0, 1e-7) << "at " << c.distance;
    }
    ASSERT_FALSE(Overlaps(Moved(cast, dir * (c.distance - 1e-5)), target));
    ASSERT_NEAR(glm::length(c.normal), 1, 1e-9);
    ASSERT_LE(glm::dot(c.normal, dir), 1e-9) << "the normal faces the cast";
    // The point is on the target's surface.
    const Shape dot = MakeSphere(c.point, 0);
    ASSERT_NEAR(CoreDistance(dot, target) - target.radius, 0, targetKind == Core::Box ? 1e-6 : 1e-7);
  }
  EXPECT_GT(hits, 600);
  EXPECT_GT(misses, 300);
}

}  // namespace
}  // namespace physicstest
