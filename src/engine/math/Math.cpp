/*
 * Implements the vector, rotation and angle helpers as free functions without shared state. Public
 * angles are in degrees and become radians only around the trigonometric calls. Degenerate input
 * is mostly caught through Normalized, which returns an exact zero vector that callers such as
 * LookRotation, AngleAxis and FromToRotation compare against before they fall back to the
 * identity. The clamped interpolations limit t and then share the work of the unclamped ones.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine::math {

Vector3 Normalized(Vector3 v) {
  float len = glm::length(v);
  return len > kNormalizeEpsilon ? v / len : Vector3{0.0f};
}

Vector2 Normalized(Vector2 v) {
  float len = glm::length(v);
  return len > kNormalizeEpsilon ? v / len : Vector2{0.0f};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
  Vector3 z = Normalized(forward);
  if (z == Vector3{0.0f}) return kIdentity;
  // In these axes up cross forward is right; swapping the operands would mirror the basis, and
  // quat_cast needs a proper rotation. A zero up also gives a zero x and takes the branch below.
  Vector3 x = glm::cross(up, z);
  if (glm::length(x) <= kNormalizeEpsilon) {
    // Forward is parallel to up: turn about the axis that keeps the result continuous.
    Quaternion q = FromToRotation(kForward, z);
    return glm::normalize(q);
  }
  x = glm::normalize(x);
  Vector3 y = glm::cross(z, x);
  glm::mat3 basis(x, y, z);  // columns
  return glm::normalize(glm::quat_cast(basis));
}

Quaternion Euler(Vector3 d) {
  Quaternion qx = glm::angleAxis(d.x * kDeg2Rad, Vector3{1, 0, 0});
  Quaternion qy = glm::angleAxis(d.y * kDeg2Rad, Vector3{0, 1, 0});
  Quaternion qz = glm::angleAxis(d.z * kDeg2Rad, Vector3{0, 0, 1});
  // The rightmost factor acts on a vector first, so this order must match the matrix that
  // EulerAngles takes apart.
  return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
  // fmod keeps the sign, so -90 stays -90 and becomes 270 below.
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360, which has to read as 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Vector3 EulerAngles(Quaternion q) {
  // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float m12 = m[2][1];  // row 1, column 2 = -sin(x)
  // Rounding can push the value just past 1, where asin gives NaN.
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);  // sin(y)cos(x), cos(y)cos(x)
    z = std::atan2(m[0][1], m[1][1]);  // cos(x)sin(z), cos(x)cos(z)
  } else {
    // Looking straight up or down: z is folded into y.
    z = 0.0f;
    // Only the combined turn is left here: Euler(90, 30, 10) comes back as about (90, 20, 0).
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
  Vector3 a = Normalized(axis);
  if (a == Vector3{0.0f}) return kIdentity;
  return glm::angleAxis(degrees * kDeg2Rad, a);
}

Quaternion FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = Normalized(from), b = Normalized(to);
  if (a == Vector3{0.0f} || b == Vector3{0.0f}) return kIdentity;
  // glm::rotation expects unit vectors; for opposite ones it picks a perpendicular axis itself.
  return glm::normalize(glm::rotation(a, b));
}

Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  // Take the short way round.
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(glm::slerp(a, b, t));
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Vector3 Slerp(Vector3 a, Vector3 b, float t) {
  t = Clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  if (la <= kNormalizeEpsilon || lb <= kNormalizeEpsilon) return glm::mix(a, b, t);
  Vector3 na = a / la, nb = b / lb;
  float d = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  float theta = std::acos(d) * t;
  // The part of nb perpendicular to na. Once normalised, it spans with na the plane in which the
  // direction turns.
  Vector3 rel = nb - na * d;
  Vector3 dir;
  if (glm::length(rel) <= kNormalizeEpsilon) {
    if (d > 0) {
      dir = na;  // same direction
    } else {
      // Opposite directions: turn through any perpendicular axis.
      Vector3 axis = glm::cross(na, kUp);
      // na is vertical here, so its cross product with up vanishes and right serves instead.
      if (glm::length(axis) <= kNormalizeEpsilon) axis = glm::cross(na, kRight);
      dir = glm::angleAxis(theta, glm::normalize(axis)) * na;
    }
  } else {
    rel = glm::normalize(rel);
    dir = na * std::cos(theta) + rel * std::sin(theta);
  }
  // From (1, 0, 0) to (0, 3, 0) at t = 0.5 the direction has turned 45 degrees and the length is
  // 2.
  return dir * Lerp(la, lb, t);
}

float Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, hence abs; min keeps acos in its domain.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // The dot product is the cosine of half the angle. Angles under about 0.16 degrees read as 0,
  // which makes RotateTowards finish on its target.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  Vector3 d = target - current;
  float dist = glm::length(d);
  // The test for 0 matters when maxDistanceDelta is negative: without it, equal points would
  // divide 0 by 0.
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + d / dist * maxDistanceDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float Angle(Vector3 from, Vector3 to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  float d = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(d) * kRad2Deg;
}

float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  float unsignedAngle = Angle(from, to);
  // Parallel and opposite vectors have a zero cross product and count as positive, so a half turn
  // gives 180, not -180.
  float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
  return unsignedAngle * sign;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// Also works for a falling range: (10, 0, 2.5) gives 0.75.
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

float DeltaAngle(float current, float target) {
  float delta = std::fmod(target - current, 360.0f);
  // From 350 to 10 the difference -340 becomes 20; from 10 to 350 it is 340, which the next line
  // turns into -20.
  if (delta < 0) delta += 360.0f;
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

bool Approximately(float a, float b) {
  // The tolerance grows with the larger value, about 0.001 at 1000, and has a fixed floor so that
  // values near 0 can still match.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::epsilon() * 8);
}

Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  Matrix4x4 m = glm::mat4_cast(rotation);
  // Scaling the columns equals rotation times scale: a point is scaled first, then rotated, then
  // moved.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vector4(position, 1.0f);
  return m;
}

}  // namespace engine::math
