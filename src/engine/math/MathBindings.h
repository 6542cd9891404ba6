#pragma once
// Registration of the math value types (Engine.Vector2, Vector3, Vector4, Quaternion,
// Color, Rect): copied into each Lua value, with fields, statics and arithmetic.

namespace engine {

void RegisterMathTypes();

}  // namespace engine
