#pragma once
// Vector and rotation helpers on glm with the game's conventions: y is up, forward is +z,
// and a positive angle about world up turns +z towards +x. Euler angles are (x, y, z) in
// degrees, applied z first, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace math {

// Lengths at or below this normalise to the zero vector.
inline constexpr float kNormalizeEpsilon = 0.00001f;
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vector3 kUp{0, 1, 0};
inline const Vector3 kForward{0, 0, 1};
inline const Vector3 kRight{1, 0, 0};
inline const Quaternion kIdentity{1, 0, 0, 0};

Vector3 Normalized(Vector3 v);
Vector2 Normalized(Vector2 v);

// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity; a forward parallel to up picks a stable right axis.
Quaternion LookRotation(Vector3 forward, Vector3 up = kUp);
Quaternion Euler(Vector3 degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
// Euler angles of a rotation, each in [0, 360).
Vector3 EulerAngles(Quaternion q);
Quaternion AngleAxis(float degrees, Vector3 axis);
// Smallest rotation turning `from` onto `to` (identity when either is zero).
Quaternion FromToRotation(Vector3 from, Vector3 to);
Quaternion Slerp(Quaternion a, Quaternion b, float t);  // t clamped to [0, 1]
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
// Spherical interpolation of directions, with the lengths interpolated linearly.
Vector3 Slerp(Vector3 a, Vector3 b, float t);
Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
// Angle in degrees between two rotations.
float Angle(Quaternion a, Quaternion b);

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
float MoveTowards(float current, float target, float maxDelta);
// Unsigned angle in degrees, 0..180 (0 when either vector is zero).
float Angle(Vector3 from, Vector3 to);
// Signed angle in degrees about `axis`, positive when the turn from `from` to `to` is a
// positive rotation about it.
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);

float Clamp01(float v);
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
// Shortest difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Rotates a vector by a quaternion.
inline Vector3 Rotate(Quaternion q, Vector3 v) { return q * v; }
bool Approximately(float a, float b);

// Translation, rotation and scale as one matrix.
Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);

}  // namespace math
}  // namespace engine
