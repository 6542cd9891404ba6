#pragma once
// A ray: an origin and a unit direction (cameras' screen-point rays, casts).

#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace engine {

struct Ray {
  SCRIPT_VALUE(Ray)
  Vector3 origin{0.0f};
  Vector3 direction{0, 0, 1};

  Ray() = default;
  // The direction is normalised; a zero direction stays zero.
  Ray(Vector3 o, Vector3 d) : origin(o), direction(math::Normalized(d)) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
