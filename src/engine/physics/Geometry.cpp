/*
 * Measures pairs of shapes, each a core grown by a radius, and tells whether they overlap and how
 * to part them. A box met by a point or segment is handled in the box's own frame, where it is a
 * plain range on each axis, and the points found are turned back to world space. Two boxes go
 * through a separating-axis test instead, which gives depth and direction together. Overlaps and
 * Penetration compare the core distance with the summed radii and turn to inside tests when the
 * cores meet or have no radius. Nothing is kept between calls.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics::geom {

namespace {

// A segment or point core in a box's frame.
struct Local {
  dvec3 p0, p1;
};

// The transpose undoes the rotation only because the axes are orthonormal; scaled or skewed axes
// would give wrong local positions.
dvec3 ToLocal(const dvec3& p, const dvec3& center, const dmat3& axes) { return glm::transpose(axes) * (p - center); }

// Whether segment p0..p1 (box frame) meets the closed box; `at` gets a common point.
bool SegmentMeetsBox(const dvec3& p0, const dvec3& p1, const dvec3& h, dvec3& at) {
  dvec3 d = p1 - p0;
  // t0..t1 is the part of the segment still inside every pair of faces tried so far. For x from -3
  // to 3 and h.x = 1, the faces are crossed at 1/3 and 2/3, so the range shrinks to that and `at`
  // gets x = -1.
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to these faces: the division below would blow up, and the start alone decides for
    // the whole segment.
    if (std::abs(d[i]) < kTiny) {
      if (p0[i] < -h[i] || p0[i] > h[i]) return false;
      continue;
    }
    double inv = 1.0 / d[i];
    double a = (-h[i] - p0[i]) * inv, b = (h[i] - p0[i]) * inv;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  // t0 is where the segment enters the box, or 0 when it starts inside, and then `at` is p0
  // itself.
  at = p0 + d * t0;
  return true;
}

// Distance from segment p0..p1 (box frame) to the box, with the closest points (box frame).
double SegmentBoxLocal(const dvec3& p0, const dvec3& p1, const dvec3& h, dvec3& onSeg, dvec3& onBox) {
  dvec3 at;
  if (SegmentMeetsBox(p0, p1, h, at)) {
    onSeg = onBox = at;
    return 0;
  }
  // Apart, the closest pair is an end against the box or the segment against an edge.
  double best = std::numeric_limits<double>::infinity();
  for (const dvec3* p : {&p0, &p1}) {
    dvec3 q = glm::clamp(*p, -h, h);
    double d = glm::length(*p - q);
    if (d < best) best = d, onSeg = *p, onBox = q;
  }
  for (int axis = 0; axis < 3; ++axis) {
    int bit = 1 << axis;
    for (int k = 0; k < 8; ++k) {
      // Each edge is taken once, from its corner with the bit clear: for axis 1 that is k = 0, 1,
      // 4, 5, so four edges per axis and twelve in all.
      if (k & bit) continue;
      dvec3 e0 = Corner(h, k), e1 = Corner(h, k | bit);
      dvec3 c1, c2;
      double d = ClosestSegmentSegment(p0, p1, e0, e1, c1, c2);
      if (d < best) best = d, onSeg = c1, onBox = c2;
    }
  }
  return best;
}

// Separating-axis test of two boxes. Returns the smallest overlap (<= 0: apart or only
// touching) and its axis, pointing from b to a.
double BoxBoxOverlap(const Shape& a, const Shape& b, dvec3& axisOut) {
  const dvec3 t = b.center - a.center;
  double best = std::numeric_limits<double>::infinity();
  auto test = [&](dvec3 L) {
    double len = glm::length(L);
    if (len < 1e-9) return true;  // parallel edges: the face axes decide
    L /= len;
    double ra = 0, rb = 0;
    for (int k = 0; k < 3; ++k) {
      // Adds up half the length of each box's shadow on L; the shadows overlap by ra + rb less the
      // distance between the centres along L.
      ra += a.half[k] * std::abs(glm::dot(L, a.axes[k]));
      rb += b.half[k] * std::abs(glm::dot(L, b.axes[k]));
    }
    double s = glm::dot(L, t);
    double overlap = ra + rb - std::abs(s);
    if (overlap < best) {
      best = overlap;
      // t runs from a to b, so L is turned against it to point from b to a.
      axisOut = s > 0 ? -L : L;
    }
    // False ends the search at the first separating axis. The overlaps before it were positive, so
    // best and axisOut already belong to this axis.
    return overlap > 0;
  };
  for (int i = 0; i < 3; ++i) {
    if (!test(a.axes[i])) return best;
    if (!test(b.axes[i])) return best;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (!test(glm::cross(a.axes[i], b.axes[j]))) return best;
    }
  }
  return best;
}

dvec3 AnyPerpendicular(const dvec3& v) {
  // v must be unit. Crossing with y only while v leans away from it keeps the product long enough
  // to normalise (above 0.43).
  dvec3 p = std::abs(v.y) < 0.9 ? glm::cross(v, dvec3(0, 1, 0)) : glm::cross(v, dvec3(1, 0, 0));
  double len = glm::length(p);
  return len > kTiny ? p / len : dvec3(0, 1, 0);
}

}  // namespace

Shape MakeSphere(dvec3 center, double radius) {
  Shape s;
  s.core = Core::Point;
  s.center = center;
  s.radius = radius;
  return s;
}

Shape MakeCapsule(dvec3 end0, dvec3 end1, double radius) {
  Shape s;
  s.core = Core::Segment;
  s.center = (end0 + end1) * 0.5;
  s.half = (end1 - end0) * 0.5;
  s.radius = radius;
  return s;
}

Shape MakeBox(dvec3 center, dvec3 halfExtents, const dmat3& axes) {
  Shape s;
  s.core = Core::Box;
  s.center = center;
  // Negative extents would swap the lower and upper bounds of the later clamps.
  s.half = glm::abs(halfExtents);
  s.axes = axes;
  return s;
}

void Bounds(const Shape& s, dvec3& min, dvec3& max) {
  dvec3 ext;
  switch (s.core) {
    case Core::Point: ext = dvec3(0.0); break;
    case Core::Segment: ext = glm::abs(s.half); break;
    case Core::Box:
      // Each axis adds its reach along x, y and z. A cube of half size 1 turned 45 degrees about y
      // reaches 0.707 + 0.707 = 1.414 along x.
      ext = glm::abs(s.axes[0]) * s.half.x + glm::abs(s.axes[1]) * s.half.y + glm::abs(s.axes[2]) * s.half.z;
      break;
  }
  ext += dvec3(s.radius);
  min = s.center - ext;
  max = s.center + ext;
}

dvec3 ClosestOnSegment(const dvec3& p, const dvec3& a, const dvec3& b) {
  dvec3 ab = b - a;
  double len2 = glm::dot(ab, ab);
  if (len2 < kTiny) return a;
  // Projects p on the line through a and b, then clamps so that a point beyond an end gets that
  // end.
  double t = std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0);
  return a + ab * t;
}

double ClosestSegmentSegment(const dvec3& p1, const dvec3& q1, const dvec3& p2, const dvec3& q2, dvec3& c1, dvec3& c2) {
  const dvec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const double a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  double s, t;
  if (a <= kTiny && e <= kTiny) {
    s = t = 0;
  } else if (a <= kTiny) {
    s = 0;
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = glm::dot(d1, r);
    if (e <= kTiny) {
      t = 0;
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = glm::dot(d1, d2);
      const double denom = a * e - b * b;
      // Nearly parallel segments have no single best s, so 0 is taken and t is solved for it. The
      // limit scales with a * e so that it does not depend on the segments' lengths.
      s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      // When t leaves the second segment it is pinned to that end and s is solved again for it.
      // For (0,0,0)-(4,0,0) and (1,3,0)-(1,1,0), t comes out 1.5, becomes 1, and s = 4/16 = 0.25
      // gives distance 1.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
  return glm::length(c1 - c2);
}

dvec3 ClosestOnBox(const dvec3& p, const dvec3& center, const dvec3& half, const dmat3& axes) {
  return center + axes * glm::clamp(ToLocal(p, center, axes), -half, half);
}

double CoreDistance(const Shape& a, const Shape& b, dvec3* onA, dvec3* onB) {
  dvec3 pa(0.0), pb(0.0);
  double d = 0;
  // The swaps exchange the output pointers too, so each point still lands with its own shape.
  // After them a box comes first only against a box, and a point never against a segment.
  if (a.core == Core::Box && b.core != Core::Box) return CoreDistance(b, a, onB, onA);
  if (a.core == Core::Point && b.core == Core::Segment) return CoreDistance(b, a, onB, onA);
  switch (a.core) {
    case Core::Point:
      if (b.core == Core::Point) {
        pa = a.center, pb = b.center;
        d = glm::length(pa - pb);
      } else {  // box
        pa = a.center;
        pb = ClosestOnBox(pa, b.center, b.half, b.axes);
        d = glm::length(pa - pb);
      }
      break;
    case Core::Segment:
      if (b.core == Core::Point) {
        pb = b.center;
        pa = ClosestOnSegment(pb, a.End0(), a.End1());
        d = glm::length(pa - pb);
      } else if (b.core == Core::Segment) {
        d = ClosestSegmentSegment(a.End0(), a.End1(), b.End0(), b.End1(), pa, pb);
      } else {
        dvec3 l0 = ToLocal(a.End0(), b.center, b.axes), l1 = ToLocal(a.End1(), b.center, b.axes), sa(0.0), sb(0.0);
        d = SegmentBoxLocal(l0, l1, b.half, sa, sb);
        pa = b.center + b.axes * sa;
        pb = b.center + b.axes * sb;
      }
      break;
    case Core::Box: {  // box against box: 0 when they meet, else a lower bound
      dvec3 axis;
      // The first separating axis ends the test, so the gap can be short of the true distance:
      // cubes of half size 1 with centres (3,3,0) apart give 1, not 1.41. pa and pb are the
      // centres here.
      double overlap = BoxBoxOverlap(a, b, axis);
      d = overlap >= 0 ? 0 : -overlap;
      pa = a.center, pb = b.center;
      break;
    }
  }
  if (onA) *onA = pa;
  if (onB) *onB = pb;
  return d;
}

bool Overlaps(const Shape& a, const Shape& b) {
  if (a.core == Core::Box && b.core == Core::Box) {
    dvec3 axis;
    return BoxBoxOverlap(a, b, axis) > 0;
  }
  const double r = a.radius + b.radius;
  // Strict, so shapes exactly the radii apart only touch.
  if (r > 0) return CoreDistance(a, b) < r;
  // Without a radius only a box has an inside: a point or a segment strictly within it.
  const Shape* box = a.core == Core::Box ? &a : b.core == Core::Box ? &b : nullptr;
  const Shape* other = box == &a ? &b : &a;
  if (!box) return false;
  dvec3 l0 = ToLocal(other->core == Core::Point ? other->center : other->End0(), box->center, box->axes);
  dvec3 l1 = ToLocal(other->core == Core::Point ? other->center : other->End1(), box->center, box->axes);
  dvec3 at;
  // Strictly inside: shrink the box a hair so that touching a face does not count.
  dvec3 h = box->half * (1 - 1e-12) - dvec3(1e-12);
  // The clamp at zero keeps a very thin box from getting negative extents.
  return SegmentMeetsBox(l0, l1, glm::max(h, dvec3(0.0)), at);
}

bool Penetration(const Shape& a, const Shape& b, dvec3& normal, double& depth) {
  if (a.core == Core::Box && b.core == Core::Box) {
    double overlap = BoxBoxOverlap(a, b, normal);
    if (overlap <= 0) return false;
    depth = overlap;
    return true;
  }
  // The work below expects any box second; swapping the shapes reverses the normal, so it is
  // turned back.
  if (a.core == Core::Box) {
    if (!Penetration(b, a, normal, depth)) return false;
    normal = -normal;
    return true;
  }
  const double r = a.radius + b.radius;
  dvec3 pa, pb;
  const double d = CoreDistance(a, b, &pa, &pb);
  if (b.core == Core::Box ? (r > 0 ? d >= r : !Overlaps(a, b)) : d >= r) return false;
  // Below this the difference of the points is too short to give a reliable direction. Otherwise
  // spheres of radius 1 and 0.5 with centres 1.2 apart get depth 0.3.
  if (d > 1e-9) {
    normal = (pa - pb) / d;
    depth = r - d;
    return true;
  }
  if (b.core == Core::Box) {
    // The core reaches into the box: push it out through the nearest face, far enough
    // that the whole core clears that face by the radius.
    dvec3 l0 = ToLocal(a.core == Core::Point ? a.center : a.End0(), b.center, b.axes);
    dvec3 l1 = ToLocal(a.core == Core::Point ? a.center : a.End1(), b.center, b.axes);
    depth = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 3; ++i) {
      for (double s : {1.0, -1.0}) {
        // The end lying deepest from this face sets the push. A point at x = 0.8 in a box of half
        // size 1, with r = 0.5, needs 1 + 0.5 - 0.8 = 0.7 to reach x = 1.5.
        double push = b.half[i] + r - std::min(s * l0[i], s * l1[i]);
        if (push < depth) depth = push, normal = b.axes[i] * s;
      }
    }
    return true;
  }
  // Cores that cross: any way out across the first core.
  const double halfLength = glm::length(a.half);
  // The closest points coincide and give no direction. A segment too short to have one, or a
  // point, is sent along +y.
  normal = a.core == Core::Segment && halfLength > kTiny ? AnyPerpendicular(a.half / halfLength) : dvec3(0, 1, 0);
  depth = r;
  return true;
}

}  // namespace engine::physics::geom
