#pragma once
// The exact geometry under the collision world's queries. Every shape the world knows is
// a core grown by a radius: a sphere is a point grown by its radius, a capsule a segment
// grown by its radius, a box a box grown by nothing. Tests between two shapes are tests
// between their cores against the sum of the radii, worked out in closed form in double
// precision: nothing here iterates towards an answer or rounds a box's edges, so a face
// or an edge is where it is to far better than 1e-4 in a battle-sized world.
//
// Conventions: `Overlaps` means penetrating (closer than the radii allow); shapes that
// only touch do not overlap. Normals point from the second shape (the target) towards the
// first (the cast, or the shape being pushed out).

#include <glm/glm.hpp>

namespace engine::physics::geom {

using dvec3 = glm::dvec3;
using dmat3 = glm::dmat3;

enum class Core : unsigned char { Point, Segment, Box };

struct Shape {
  Core core = Core::Point;
  dvec3 center{0.0};  // the point; the segment's middle; the box's centre
  dvec3 half{0.0};    // segment: from the middle to one end; box: half extents on its axes
  dmat3 axes{1.0};    // box: its axes, as columns, in world space (orthonormal)
  double radius = 0;

  dvec3 End0() const { return center - half; }  // segment ends
  dvec3 End1() const { return center + half; }
};

Shape MakeSphere(dvec3 center, double radius);
Shape MakeCapsule(dvec3 end0, dvec3 end1, double radius);
Shape MakeBox(dvec3 center, dvec3 halfExtents, const dmat3& axes);

// Axis-aligned bounds of the whole shape.
void Bounds(const Shape& s, dvec3& min, dvec3& max);

// Closest points between the cores and their distance (0 when the cores meet).
double CoreDistance(const Shape& a, const Shape& b, dvec3* onA = nullptr, dvec3* onB = nullptr);

bool Overlaps(const Shape& a, const Shape& b);

// How to move `a` out of `b`: along `normal` (unit) by `depth`. False when they do not
// overlap.
bool Penetration(const Shape& a, const Shape& b, dvec3& normal, double& depth);

// ---- building blocks, exposed for the sweeps and the tests ----

// Lengths, squared lengths and denominators below this count as zero.
inline constexpr double kTiny = 1e-12;

// Box corner k (bit i set: +h on axis i) in the box frame.
inline dvec3 Corner(const dvec3& h, int k) { return {(k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z}; }

dvec3 ClosestOnSegment(const dvec3& p, const dvec3& a, const dvec3& b);
// Closest points of two segments (s on the first, t on the second, both in [0, 1]).
double ClosestSegmentSegment(const dvec3& p1, const dvec3& q1, const dvec3& p2, const dvec3& q2, dvec3& c1, dvec3& c2);
// Closest point of a box (centre, half extents, axes) to p; p itself when inside.
dvec3 ClosestOnBox(const dvec3& p, const dvec3& center, const dvec3& half, const dmat3& axes);

}  // namespace engine::physics::geom
