/*
 * Registers Ray with the script layer, giving it a constructor, both fields, GetPoint and a
 * two-decimal text form.
 */
#include "engine/math/Ray.h"

#include <fmt/format.h>

#include "engine/reflect/ClassBuilder.h"

namespace engine {

void Ray::Bind(reflect::ClassBuilder<Ray>& c) {
  c.Namespace("Engine").Doc("A ray: an origin and a unit direction. A copy.");
  c.Constructor([](Vector3 origin, Vector3 direction) { return Ray(origin, direction); }).Params({"origin", "direction"});
  c.Field("origin", &Ray::origin);
  c.Field("direction", &Ray::direction).Doc("a unit vector (zero only when made from a zero direction)");
  // The distance equals length along the ray only while direction is unit: origin (1, 0, 0),
  // direction (0, 0, 1) and distance 5 give (1, 0, 5).
  c.Method("GetPoint", [](const Ray& r, float distance) { return r.GetPoint(distance); }).Params({"distance"});
  c.Meta("__tostring", [](const Ray& r) {
    return fmt::format("Ray(({:.2f}, {:.2f}, {:.2f}), ({:.2f}, {:.2f}, {:.2f}))", r.origin.x, r.origin.y, r.origin.z,
                       r.direction.x, r.direction.y, r.direction.z);
  });
}

}  // namespace engine
