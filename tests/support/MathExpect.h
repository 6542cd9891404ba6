/*
 * Checks each component with its own EXPECT_NEAR, so one call can report several mismatches and
 * the calling test carries on after them.
 */
#pragma once
// Component-wise closeness of vectors for tests.

#include <gtest/gtest.h>

#include "engine/math/Math.h"

namespace testsupport {

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

inline void ExpectNear2(engine::Vector2 a, engine::Vector2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace testsupport
