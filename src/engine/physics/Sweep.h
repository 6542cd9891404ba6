#pragma once
// Exact sweeps: the first distance along a unit direction at which a moving shape (the
// cast) touches a standing one (the target), in closed form for every pair of cores.
// A sweep of a grown core is a ray against the target's core grown by both radii, so it
// comes down to rays against spheres, capsules and rounded boxes, plus the few places
// where two edges or a box corner meet the side of the moving core:
//
//   point  against point, segment, box: a ray against a sphere, capsule, rounded box;
//   segment against segment: its ends against the other capsule, the other's ends
//            against it, and the two lines meeting inside both segments;
//   segment against box: its ends against the rounded box, the box's corners against its
//            side, and its line against the box's twelve edges;
//   box against box: separating axes over the motion (faces and edge pairs).
//
// Preconditions: `dir` is a unit vector and the two shapes do not overlap at the start
// (the collision world sorts those out before it sweeps).

#include "engine/physics/Geometry.h"

namespace engine::physics::geom {

struct Contact {
  double distance = 0;
  dvec3 normal{0.0};  // unit, from the target towards the cast
  dvec3 point{0.0};   // on the target's surface
};

// The first touch within [0, maxDistance]; `flatNormal` is the contact normal where the
// two radii add up to nothing (a ray or a box against a box), else untouched.
bool SweepDistance(const Shape& cast, const dvec3& dir, double maxDistance, const Shape& target, double& distance,
                   dvec3& flatNormal);
// The contact of a sweep that touched at `distance`.
Contact ContactAt(const Shape& cast, const dvec3& dir, double distance, const Shape& target, const dvec3& flatNormal);
// Both in one.
bool Sweep(const Shape& cast, const dvec3& dir, double maxDistance, const Shape& target, Contact& out);

// ---- building blocks, exposed for the tests ----
bool RaySphere(const dvec3& o, const dvec3& d, const dvec3& c, double r, double tmax, double& t);
bool RayCapsule(const dvec3& o, const dvec3& d, const dvec3& a, const dvec3& b, double r, double tmax, double& t);
// A box given by its centre, half extents and axes, grown by r. `normal` gets the face
// normal when r is 0.
bool RayRoundedBox(const dvec3& o, const dvec3& d, const dvec3& center, const dvec3& half, const dmat3& axes, double r,
                   double tmax, double& t, dvec3& normal);

}  // namespace engine::physics::geom
