/*
 * Checks vector and quaternion functions against values that can be worked out by hand. The cases
 * fix the conventions other code relies on: angles are in degrees, up is +y, forward is +z, and a
 * positive turn about up takes forward to +x. Degenerate input such as zero or opposite vectors
 * has a defined result too.
 */
#include <gtest/gtest.h>

#include "support/MathExpect.h"

#include "engine/math/Math.h"

using namespace engine;

namespace {

using testsupport::ExpectNear;

TEST(Math, PositiveAngleAboutUpTurnsForwardTowardsRight) {
  ExpectNear(math::AngleAxis(90, math::kUp) * math::kForward, {1, 0, 0});
  ExpectNear(math::Euler(0, 90, 0) * math::kForward, {1, 0, 0});
  ExpectNear(math::Euler(90, 0, 0) * math::kForward, {0, -1, 0});  // positive pitch looks down
}

TEST(Math, NormalizedUsesTheSmallLengthRule) {
  // columns: input, expected
  struct Case {
    Vector3 in, out;
  } cases[] = {
      {{3, 0, 4}, {0.6f, 0, 0.8f}},
      {{0.00001f, 0, 0}, {0, 0, 0}},   // exactly the threshold: zero
      {{0.000011f, 0, 0}, {1, 0, 0}},  // just above: unit
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) ExpectNear(math::Normalized(c.in), c.out);
}

TEST(Math, EulerAnglesRoundTrip) {
  Vector3 table[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 120, 200}};
  for (Vector3 e : table) {
    Quaternion q = math::Euler(e);
    Quaternion back = math::Euler(math::EulerAngles(q));
    // Different angle triples can describe the same rotation, so the two rotations are compared
    // and not the numbers.
    EXPECT_NEAR(math::Angle(q, back), 0.0f, 0.05f) << e.x << "," << e.y << "," << e.z;
  }
  ExpectNear(math::EulerAngles(math::Euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
}

TEST(Math, LookRotationFacesForwardWithUpKept) {
  // The direction has length sqrt(2), so the function has to accept one that is not unit length.
  Quaternion q = math::LookRotation({1, 0, 1});
  ExpectNear(q * math::kForward, math::Normalized(Vector3{1, 0, 1}));
  ExpectNear(q * math::kUp, {0, 1, 0});
  // Straight up: forward still matches, no NaN.
  Quaternion up = math::LookRotation({0, 1, 0});
  ExpectNear(up * math::kForward, {0, 1, 0});
  EXPECT_EQ(math::LookRotation({0, 0, 0}), math::kIdentity);
}

TEST(Math, FromToRotationHandlesOppositeVectors) {
  ExpectNear(math::FromToRotation({1, 0, 0}, {0, 0, 1}) * Vector3{1, 0, 0}, {0, 0, 1});
  // Opposite vectors have a zero cross product and so no single turning axis. Only where the
  // vector lands is checked, because any perpendicular axis will do.
  ExpectNear(math::FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vector3{1, 0, 0}, {-1, 0, 0});
}

TEST(Math, SlerpAndMoveTowardsAndAngles) {
  Quaternion a = math::kIdentity, b = math::Euler(0, 90, 0);
  EXPECT_NEAR(math::EulerAngles(math::Slerp(a, b, 0.5f)).y, 45.0f, 1e-3f);
  EXPECT_NEAR(math::EulerAngles(math::Slerp(a, b, 2.0f)).y, 90.0f, 1e-3f);  // clamped
  // Length and direction are blended separately: the length goes from 2 to 4 and is 3 halfway, at
  // 45 degrees, so each part is 3 / sqrt(2) = sqrt(4.5). A straight blend would give (1, 0, 2).
  ExpectNear(math::Slerp(Vector3{2, 0, 0}, Vector3{0, 0, 4}, 0.5f), Vector3{std::sqrt(4.5f), 0, std::sqrt(4.5f)});
  ExpectNear(math::MoveTowards(Vector3{0, 0, 0}, Vector3{10, 0, 0}, 3), {3, 0, 0});
  // The step of 3 is longer than the distance of 1, so it stops at the target.
  ExpectNear(math::MoveTowards(Vector3{0, 0, 0}, Vector3{1, 0, 0}, 3), {1, 0, 0});
  EXPECT_NEAR(math::Angle(Vector3{1, 0, 0}, Vector3{0, 0, 1}), 90.0f, 1e-4f);
  EXPECT_EQ(math::Angle(Vector3{0, 0, 0}, Vector3{0, 0, 1}), 0.0f);
  EXPECT_NEAR(math::SignedAngle({0, 0, 1}, {1, 0, 0}, math::kUp), 90.0f, 1e-4f);
  // The short way from 350 to 10 crosses zero: +20, not -340.
  EXPECT_NEAR(math::DeltaAngle(350, 10), 20.0f, 1e-4f);
}

}  // namespace
