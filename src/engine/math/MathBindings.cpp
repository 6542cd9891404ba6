/*
 * Describes the engine's math value types to the reflection layer: their script names,
 * constructors, fields, properties, static functions and Lua metamethods such as __add.
 * RegisterMathTypes hands over one Bind function for each type, and each of these fills in the
 * ClassBuilder it is given. Most entries are thin lambdas over glm or engine::math, so the
 * conventions and the handling of zero vectors come from there; a few vector operations, such as
 * Project and ClampMagnitude, are written out here. The entries hold no state and take their
 * operands by value or const reference, so operators give new values.
 */
#include "engine/math/MathBindings.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

namespace {

using reflect::ClassBuilder;

// Two decimals are for reading only: (0.001, 0) prints as (0.00, 0.00) and yet is not equal to the
// zero vector.
std::string Format(Vector2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }
std::string Format(Vector3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
std::string Format(Vector4 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z, v.w); }

// Lambdas are used here because the glm functions are templates and math::Normalized is
// overloaded; a lambda fixes one signature for the builder to see.
void BindVector2(ClassBuilder<Vector2>& c) {
  c.Name("Vector2").Namespace("Engine").Doc("A 2-vector of floats (screen and canvas points). A copy: changing a field changes this value only.");
  c.Constructor([](float x, float y) { return Vector2(x, y); }).Params({"x", "y"});
  // The zero is spelled out because glm's default constructor may leave the components unset,
  // depending on its configuration.
  c.Constructor([] { return Vector2(0.0f); });
  c.Field("x", &Vector2::x);
  c.Field("y", &Vector2::y);
  c.Property("magnitude", [](const Vector2& v) { return glm::length(v); });
  // Needs no square root, so it suits comparing lengths: (3, 4) gives 25 where magnitude gives 5.
  c.Property("sqrMagnitude", [](const Vector2& v) { return glm::dot(v, v); });
  c.Property("normalized", [](const Vector2& v) { return math::Normalized(v); });
  c.StaticProperty("zero", [] { return Vector2(0.0f); });
  c.StaticProperty("one", [] { return Vector2(1.0f); });
  c.StaticProperty("up", [] { return Vector2(0, 1); });
  c.StaticProperty("down", [] { return Vector2(0, -1); });
  c.StaticProperty("left", [] { return Vector2(-1, 0); });
  c.StaticProperty("right", [] { return Vector2(1, 0); });
  c.Static("Distance", [](Vector2 a, Vector2 b) { return glm::distance(a, b); }).Params({"a", "b"});
  c.Static("Dot", [](Vector2 a, Vector2 b) { return glm::dot(a, b); }).Params({"a", "b"});
  // From (0, 0) to (10, 20) with t = 1.5 this stops at (10, 20), while LerpUnclamped goes on to
  // (15, 30).
  c.Static("Lerp", [](Vector2 a, Vector2 b, float t) { return a + (b - a) * math::Clamp01(t); }).Params({"a", "b", "t"});
  c.Static("LerpUnclamped", [](Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }).Params({"a", "b", "t"});
  // Lifted to z = 0 to reuse the 3D version. The result has no sign: from (1, 0), both (0, 1) and
  // (0, -1) are 90 degrees away. A zero vector gives 0.
  c.Static("Angle", [](Vector2 a, Vector2 b) { return math::Angle(Vector3(a, 0), Vector3(b, 0)); }).Params({"from", "to"});
  c.Meta("__add", [](Vector2 a, Vector2 b) { return a + b; });
  c.Meta("__sub", [](Vector2 a, Vector2 b) { return a - b; });
  c.Meta("__mul", [](Vector2 a, float s) { return a * s; });
  // Lua passes the operands in the order they were written, so 2 * v needs its own signature
  // beside v * 2. Division has only the form with the vector on the left.
  c.Meta("__mul", [](float s, Vector2 a) { return a * s; });
  c.Meta("__div", [](Vector2 a, float s) { return a / s; });
  c.Meta("__unm", [](Vector2 a) { return -a; });
  // Compares exactly, component by component, so results of different calculations that print
  // alike can still be unequal.
  c.Meta("__eq", [](Vector2 a, Vector2 b) { return a == b; });
  c.Meta("__tostring", [](Vector2 a) { return Format(a); });
}

void BindVector3(ClassBuilder<Vector3>& c) {
  c.Name("Vector3").Namespace("Engine").Doc(
      "A 3-vector of floats: positions, directions and motions in world space, y up. A copy: changing a field "
      "changes this value only (transform.position.x = 1 does not move the transform).");
  c.Constructor([](float x, float y, float z) { return Vector3(x, y, z); }).Params({"x", "y", "z"});
  // Leaves out z, which becomes 0.
  c.Constructor([](float x, float y) { return Vector3(x, y, 0); }).Params({"x", "y"});
  c.Constructor([] { return Vector3(0.0f); });
  c.Field("x", &Vector3::x);
  c.Field("y", &Vector3::y);
  c.Field("z", &Vector3::z);
  c.Property("magnitude", [](const Vector3& v) { return glm::length(v); });
  c.Property("sqrMagnitude", [](const Vector3& v) { return glm::dot(v, v); });
  c.Property("normalized", [](const Vector3& v) { return math::Normalized(v); }).Doc("the zero vector when the length is 0.00001 or less");
  c.StaticProperty("zero", [] { return Vector3(0.0f); });
  c.StaticProperty("one", [] { return Vector3(1.0f); });
  // The directions come from the constants in Math.h, with down, left and back as their negatives,
  // so scripts and the rotation helpers agree on which way is up and forward.
  c.StaticProperty("up", [] { return math::kUp; });
  c.StaticProperty("down", [] { return -math::kUp; });
  c.StaticProperty("left", [] { return -math::kRight; });
  c.StaticProperty("right", [] { return math::kRight; });
  c.StaticProperty("forward", [] { return math::kForward; });
  c.StaticProperty("back", [] { return -math::kForward; });
  c.Static("Distance", [](Vector3 a, Vector3 b) { return glm::distance(a, b); }).Params({"a", "b"});
  c.Static("Dot", [](Vector3 a, Vector3 b) { return glm::dot(a, b); }).Params({"a", "b"});
  // The order of operands decides the sign: right cross up is forward, up cross right is back.
  c.Static("Cross", [](Vector3 a, Vector3 b) { return glm::cross(a, b); }).Params({"a", "b"});
  c.Static("Normalize", [](Vector3 v) { return math::Normalized(v); }).Params({"v"});
  // The product by components has a name of its own because __mul on this type takes only a vector
  // and a number.
  c.Static("Scale", [](Vector3 a, Vector3 b) { return a * b; }).Params({"a", "b"});
  // Works on each component separately, so the result can be neither input: (1, 5, 0) and (3, 2,
  // 0) give (1, 2, 0).
  c.Static("Min", [](Vector3 a, Vector3 b) { return glm::min(a, b); }).Params({"a", "b"});
  c.Static("Max", [](Vector3 a, Vector3 b) { return glm::max(a, b); }).Params({"a", "b"});
  c.Static("Lerp", [](Vector3 a, Vector3 b, float t) { return a + (b - a) * math::Clamp01(t); }).Params({"a", "b", "t"});
  c.Static("LerpUnclamped", [](Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }).Params({"a", "b", "t"});
  // Turns the direction instead of cutting straight across. Halfway from right to left, Lerp gives
  // the zero vector, while this gives a unit vector at a right angle to both.
  c.Static("Slerp", [](Vector3 a, Vector3 b, float t) { return math::Slerp(a, b, t); }).Params({"a", "b", "t"});
  // The third argument is a distance, not a fraction: from (0, 0, 0) to (10, 0, 0) a step of 3
  // gives (3, 0, 0), and a step of 10 or more lands exactly on the target.
  c.Static("MoveTowards", [](Vector3 a, Vector3 b, float d) { return math::MoveTowards(a, b, d); })
      .Params({"current", "target", "maxDistanceDelta"});
  c.Static("Angle", [](Vector3 a, Vector3 b) { return math::Angle(a, b); }).Params({"from", "to"}).Doc("degrees, 0..180");
  // From forward to right about up is +90; with from and to swapped it is -90.
  c.Static("SignedAngle", [](Vector3 a, Vector3 b, Vector3 axis) { return math::SignedAngle(a, b, axis); })
      .Params({"from", "to", "axis"});
  c.Static("ClampMagnitude", [](Vector3 v, float max) {
     float len = glm::length(v);
     // (3, 4, 0) has length 5, so a limit of 2.5 scales it by 0.5 to (1.5, 2, 0). The len > 0 test
     // matters only for a negative limit, where a zero vector would otherwise be divided by its
     // own length.
     return len > max && len > 0 ? v * (max / len) : v;
   }).Params({"vector", "maxLength"});
  c.Static("Project", [](Vector3 v, Vector3 n) {
     float d = glm::dot(n, n);
     // Dividing by the squared length of n means that n need not be a unit vector: (3, 4, 0) onto
     // (2, 0, 0) is n * (6 / 4) = (3, 0, 0). A zero n has no direction and gives the zero vector.
     return d <= 0 ? Vector3(0.0f) : n * (glm::dot(v, n) / d);
   }).Params({"vector", "onNormal"});
  c.Static("ProjectOnPlane", [](Vector3 v, Vector3 n) {
     float d = glm::dot(n, n);
     // Takes away the part along n, the same term that Project returns: (3, 4, 0) with normal (0,
     // 2, 0) leaves (3, 0, 0). With a zero normal nothing is removed and v comes back unchanged.
     return d <= 0 ? v : v - n * (glm::dot(v, n) / d);
   }).Params({"vector", "planeNormal"});
  // Unlike the two projections, this does not divide by the normal's length, so the normal must be
  // a unit vector. (1, -1, 0) on (0, 1, 0) gives (1, 1, 0), but on (0, 2, 0) it would give (1, 7,
  // 0).
  c.Static("Reflect", [](Vector3 v, Vector3 n) { return v - 2.0f * glm::dot(v, n) * n; }).Params({"direction", "normal"});
  c.Meta("__add", [](Vector3 a, Vector3 b) { return a + b; });
  c.Meta("__sub", [](Vector3 a, Vector3 b) { return a - b; });
  c.Meta("__mul", [](Vector3 a, float s) { return a * s; });
  c.Meta("__mul", [](float s, Vector3 a) { return a * s; });
  c.Meta("__div", [](Vector3 a, float s) { return a / s; });
  c.Meta("__unm", [](Vector3 a) { return -a; });
  c.Meta("__eq", [](Vector3 a, Vector3 b) { return a == b; });
  c.Meta("__tostring", [](Vector3 a) { return Format(a); });
}

void BindVector4(ClassBuilder<Vector4>& c) {
  c.Name("Vector4").Namespace("Engine").Doc("A 4-vector of floats (material parameters). A copy.");
  c.Constructor([](float x, float y, float z, float w) { return Vector4(x, y, z, w); }).Params({"x", "y", "z", "w"});
  c.Constructor([] { return Vector4(0.0f); });
  c.Field("x", &Vector4::x);
  c.Field("y", &Vector4::y);
  c.Field("z", &Vector4::z);
  c.Field("w", &Vector4::w);
  // w counts like the other components, here and in Dot: (1, 2, 2, 4) has magnitude 5.
  c.Property("magnitude", [](const Vector4& v) { return glm::length(v); });
  c.StaticProperty("zero", [] { return Vector4(0.0f); });
  c.StaticProperty("one", [] { return Vector4(1.0f); });
  c.Static("Dot", [](Vector4 a, Vector4 b) { return glm::dot(a, b); }).Params({"a", "b"});
  c.Static("Lerp", [](Vector4 a, Vector4 b, float t) { return a + (b - a) * math::Clamp01(t); }).Params({"a", "b", "t"});
  c.Meta("__add", [](Vector4 a, Vector4 b) { return a + b; });
  c.Meta("__sub", [](Vector4 a, Vector4 b) { return a - b; });
  c.Meta("__mul", [](Vector4 a, float s) { return a * s; });
  c.Meta("__mul", [](float s, Vector4 a) { return a * s; });
  c.Meta("__div", [](Vector4 a, float s) { return a / s; });
  c.Meta("__unm", [](Vector4 a) { return -a; });
  c.Meta("__eq", [](Vector4 a, Vector4 b) { return a == b; });
  c.Meta("__tostring", [](Vector4 a) { return Format(a); });
}

void BindQuaternion(ClassBuilder<Quaternion>& c) {
  c.Name("Quaternion").Namespace("Engine").Doc(
      "A rotation. Euler angles are (x, y, z) in degrees, applied z, then x, then y; a positive angle about world up "
      "turns +z towards +x. A copy.");
  // Scripts give w last, but glm's constructor takes it first. The numbers are stored as given,
  // without normalising, so the caller has to supply a unit quaternion for a pure rotation.
  c.Constructor([](float x, float y, float z, float w) { return Quaternion(w, x, y, z); }).Params({"x", "y", "z", "w"});
  // The identity, not four zeros, which would be no rotation at all.
  c.Constructor([] { return math::kIdentity; });
  c.Field("x", &Quaternion::x);
  c.Field("y", &Quaternion::y);
  c.Field("z", &Quaternion::z);
  c.Field("w", &Quaternion::w);
  c.Property("eulerAngles", [](const Quaternion& q) { return math::EulerAngles(q); }).Doc("each in [0, 360)");
  // Brings a quaternion back to unit length after its fields were set one by one or after rounding
  // has built up over many products.
  c.Property("normalized", [](const Quaternion& q) { return glm::normalize(q); });
  c.StaticProperty("identity", [] { return math::kIdentity; });
  c.Static("Euler", [](float x, float y, float z) { return math::Euler(x, y, z); }).Params({"x", "y", "z"});
  c.Static("Euler", [](Vector3 e) { return math::Euler(e); }).Params({"euler"});
  // The axis may have any length, as math::AngleAxis normalises it; a zero axis gives the
  // identity.
  c.Static("AngleAxis", [](float degrees, Vector3 axis) { return math::AngleAxis(degrees, axis); }).Params({"angle", "axis"});
  // A default argument is not part of a function's type, so the form without an up vector needs
  // its own lambda, which lets the default from Math.h apply.
  c.Static("LookRotation", [](Vector3 forward) { return math::LookRotation(forward); }).Params({"forward"});
  c.Static("LookRotation", [](Vector3 forward, Vector3 up) { return math::LookRotation(forward, up); }).Params({"forward", "upwards"});
  c.Static("FromToRotation", [](Vector3 from, Vector3 to) { return math::FromToRotation(from, to); }).Params({"from", "to"});
  c.Static("Slerp", [](Quaternion a, Quaternion b, float t) { return math::Slerp(a, b, t); }).Params({"a", "b", "t"});
  c.Static("SlerpUnclamped", [](Quaternion a, Quaternion b, float t) { return math::SlerpUnclamped(a, b, t); })
      .Params({"a", "b", "t"});
  // The limit is an angle in degrees, not a fraction: with the rotations 90 degrees apart, a limit
  // of 30 covers a third of the way.
  c.Static("RotateTowards", [](Quaternion a, Quaternion b, float d) { return math::RotateTowards(a, b, d); })
      .Params({"from", "to", "maxDegreesDelta"});
  // The shorter way round, so 0..180: a turn of 270 degrees is 90 away from the identity.
  c.Static("Angle", [](Quaternion a, Quaternion b) { return math::Angle(a, b); }).Params({"a", "b"});
  c.Static("Inverse", [](Quaternion q) { return glm::inverse(q); }).Params({"rotation"});
  c.Static("Dot", [](Quaternion a, Quaternion b) { return glm::dot(a, b); }).Params({"a", "b"});
  // The right operand acts first: a * b turns by b and then by a, so swapping them generally gives
  // another rotation.
  c.Meta("__mul", [](Quaternion a, Quaternion b) { return a * b; });
  // Rotates the vector. The quaternion has to stand on the left, as no form with the vector first
  // is registered.
  c.Meta("__mul", [](Quaternion q, Vector3 v) { return q * v; });
  // Compares components, so q and -q are unequal although they are the same rotation; Angle
  // reports 0 for such a pair.
  c.Meta("__eq", [](Quaternion a, Quaternion b) { return a == b; });
  // Printed in the constructor's order, with w last. The extra decimals keep small turns visible:
  // 1 degree about up has y = 0.00873.
  c.Meta("__tostring", [](Quaternion q) { return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w); });
}

void BindColor(ClassBuilder<Color>& c) {
  c.Name("Color").Namespace("Engine").Doc("An RGBA colour of floats, each normally 0..1. A copy.");
  // Alpha may be left out and is then 1, so three numbers give an opaque colour. With no arguments
  // at all, the constructor below gives alpha 0 too, the same value as clear.
  c.Constructor([](float r, float g, float b, std::optional<float> a) { return Color(r, g, b, a.value_or(1.0f)); })
      .Params({"r", "g", "b", "a"});
  c.Constructor([] { return Color(); });
  c.Field("r", &Color::r);
  c.Field("g", &Color::g);
  c.Field("b", &Color::b);
  c.Field("a", &Color::a);
  // Color's own functions are not overloaded, so their addresses can be passed directly without a
  // lambda.
  c.Property("grayscale", &Color::Grayscale);
  c.Property("maxColorComponent", &Color::MaxColorComponent);
  c.StaticProperty("white", &Color::White);
  c.StaticProperty("black", &Color::Black);
  c.StaticProperty("red", &Color::Red);
  c.StaticProperty("green", &Color::Green);
  c.StaticProperty("blue", &Color::Blue);
  c.StaticProperty("yellow", &Color::Yellow);
  c.StaticProperty("cyan", &Color::Cyan);
  c.StaticProperty("magenta", &Color::Magenta);
  c.StaticProperty("gray", &Color::Gray);
  // A second spelling of the same colour.
  c.StaticProperty("grey", &Color::Gray);
  c.StaticProperty("clear", &Color::Clear);
  c.Static("Lerp", &Color::Lerp).Params({"a", "b", "t"});
  c.Static("LerpUnclamped", &Color::LerpUnclamped).Params({"a", "b", "t"});
  c.Meta("__add", [](Color a, Color b) { return a + b; });
  c.Meta("__sub", [](Color a, Color b) { return a - b; });
  // Multiplies channel by channel, alpha included, which tints one colour by another: (1, 0.5, 0,
  // 1) times (0.5, 0.5, 0.5, 1) is (0.5, 0.25, 0, 1).
  c.Meta("__mul", [](Color a, Color b) { return a * b; });
  // Alpha is scaled along with the rest and nothing is clamped: opaque white times 0.5 is half
  // transparent, and times 2 it has channels above 1.
  c.Meta("__mul", [](Color a, float s) { return a * s; });
  c.Meta("__mul", [](float s, Color a) { return a * s; });
  c.Meta("__div", [](Color a, float s) { return a / s; });
  c.Meta("__eq", [](Color a, Color b) { return a == b; });
  c.Meta("__tostring", [](Color a) { return a.ToString(); });
}

void BindRect(ClassBuilder<Rect>& c) {
  c.Name("Rect").Namespace("Engine").Doc("An axis-aligned rectangle by its minimum corner and size. A copy.");
  c.Constructor([](float x, float y, float w, float h) { return Rect(x, y, w, h); }).Params({"x", "y", "width", "height"});
  c.Constructor([](Vector2 position, Vector2 size) { return Rect(position, size); }).Params({"position", "size"});
  c.Constructor([] { return Rect(); });
  c.Field("x", &Rect::x);
  c.Field("y", &Rect::y);
  c.Field("width", &Rect::width);
  c.Field("height", &Rect::height);
  // The edges, corners and centre come from member functions of Rect; the stored data exposed here
  // are the four fields above.
  c.Property("xMin", &Rect::XMin);
  c.Property("yMin", &Rect::YMin);
  c.Property("xMax", &Rect::XMax);
  c.Property("yMax", &Rect::YMax);
  c.Property("position", &Rect::Position);
  c.Property("size", &Rect::Size);
  c.Property("center", &Rect::Center);
  c.Property("min", &Rect::Min);
  c.Property("max", &Rect::Max);
  c.StaticProperty("zero", [] { return Rect(); });
  // Takes two corners, where the constructor with four numbers takes a corner and a size.
  c.Static("MinMaxRect", &Rect::MinMaxRect).Params({"xmin", "ymin", "xmax", "ymax"});
  c.Method("Contains", &Rect::Contains).Params({"point"});
  c.Method("Overlaps", &Rect::Overlaps).Params({"other"});
  c.Meta("__eq", [](const Rect& a, const Rect& b) { return a == b; });
  c.Meta("__tostring", [](const Rect& a) { return a.ToString(); });
}

}  // namespace

// Pairs each C++ type with the function that describes it. The Bind functions have internal
// linkage, so these pointers are how the rest of the program reaches them; a new math type needs
// both a Bind function and a line here.
void RegisterMathTypes() {
  reflect::Register<Vector2>(&BindVector2);
  reflect::Register<Vector3>(&BindVector3);
  reflect::Register<Vector4>(&BindVector4);
  reflect::Register<Quaternion>(&BindQuaternion);
  reflect::Register<Color>(&BindColor);
  reflect::Register<Rect>(&BindRect);
}

}  // namespace engine
