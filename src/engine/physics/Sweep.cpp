#include "engine/physics/Sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics::geom {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The side of a capsule only: where the ray first meets the cylinder round a..b within
// the segment's length. The caller handles the end spheres.
bool RayCylinderSide(const dvec3& o, const dvec3& d, const dvec3& a, const dvec3& b, double r, double tmax, double& t) {
  const dvec3 w = b - a;
  const double len2 = glm::dot(w, w);
  if (len2 < kTiny) return false;
  const double len = std::sqrt(len2);
  const dvec3 wn = w / len;
  const dvec3 m = o - a;
  const double md = glm::dot(m, wn), dd = glm::dot(d, wn);
  const dvec3 mp = m - wn * md, dp = d - wn * dd;
  const double A = glm::dot(dp, dp);
  if (A < kTiny) return false;  // along the axis: only the ends can be met
  const double C = glm::dot(mp, mp) - r * r;
  if (C < 0) return false;  // within the infinite cylinder: beyond an end, not the side
  const double B = glm::dot(mp, dp);
  if (B >= 0) return false;  // moving away from the axis
  const double disc = B * B - A * C;
  if (disc < 0) return false;
  const double tc = (-B - std::sqrt(disc)) / A;
  if (tc < 0 || tc > tmax) return false;
  const double s = md + tc * dd;
  if (s < 0 || s > len) return false;
  t = tc;
  return true;
}

// Two lines meeting where both segments have their inner points: a0..a1 moves along d,
// b0..b1 stands. `normal` gets the side of b that a comes from.
bool LineLine(const dvec3& a0, const dvec3& a1, const dvec3& d, const dvec3& b0, const dvec3& b1, double r, double tmax,
              double& t, dvec3& normal) {
  const dvec3 ua = a1 - a0, ub = b1 - b0;
  const dvec3 nn = glm::cross(ua, ub);
  const double nlen = glm::length(nn);
  const double a = glm::dot(ua, ua), e = glm::dot(ub, ub);
  if (nlen * nlen < 1e-18 * a * e || a < kTiny || e < kTiny) return false;  // parallel: an end meets first
  const dvec3 n = nn / nlen;
  const double s0 = glm::dot(n, a0 - b0), vn = glm::dot(n, d);
  double tt, side;
  if (s0 > r && vn < 0) {
    tt = (s0 - r) / -vn;
    side = 1;
  } else if (s0 < -r && vn > 0) {
    tt = (-s0 - r) / vn;
    side = -1;
  } else {
    return false;  // lines already within reach: the segments can only meet at an end
  }
  if (tt > tmax) return false;
  const dvec3 rr = a0 + d * tt - b0;
  const double b = glm::dot(ua, ub), c = glm::dot(ua, rr), f = glm::dot(ub, rr);
  const double denom = a * e - b * b;
  const double sa = (b * f - c * e) / denom;
  const double sb = (b * sa + f) / e;
  if (sa < 0 || sa > 1 || sb < 0 || sb > 1) return false;
  t = tt;
  normal = n * side;
  return true;
}

// RayRoundedBox in the box's own frame.
bool RayRoundedBoxLocal(const dvec3& o, const dvec3& d, const dvec3& h, double r, double tmax, double& t, dvec3& normal) {
  const dvec3 e = h + dvec3(r);
  double tenter = -kInf, texit = kInf;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < kTiny) {
      if (o[i] < -e[i] || o[i] > e[i]) return false;
      continue;
    }
    const double inv = 1.0 / d[i];
    double t1 = (-e[i] - o[i]) * inv, t2 = (e[i] - o[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tenter) tenter = t1, axis = i;
    texit = std::min(texit, t2);
  }
  if (tenter > texit || texit <= 0) return false;
  const double t0 = std::max(tenter, 0.0);
  if (t0 > tmax) return false;
  if (r <= 0) {
    normal = dvec3(0.0);
    if (tenter < 0) {
      // Starting on the surface: a hit only when it heads into the box across every face
      // it starts on (along a face, or out of an edge, it never gets in).
      double best = 0;
      for (int i = 0; i < 3; ++i) {
        const double slack = 1e-12 * (1 + e[i]);
        const double side = o[i] >= e[i] - slack ? 1.0 : o[i] <= -e[i] + slack ? -1.0 : 0.0;
        if (side == 0) continue;
        if (side * d[i] >= 0) return false;
        if (std::abs(d[i]) > best) best = std::abs(d[i]), normal = dvec3(0.0), normal[i] = side;
      }
    } else if (axis >= 0) {
      normal[axis] = d[axis] > 0 ? -1.0 : 1.0;
    }
    t = t0;
    return true;
  }
  // Where the ray enters the box grown square: on a face part, that is the hit; in an
  // edge or corner part, the rounded box is met on that edge's capsule or not at all.
  const dvec3 p = o + d * t0;
  int outside = 0, count = 0;
  dvec3 sign(0.0);
  for (int i = 0; i < 3; ++i) {
    if (p[i] < -h[i]) sign[i] = -1, outside |= 1 << i, ++count;
    if (p[i] > h[i]) sign[i] = 1, outside |= 1 << i, ++count;
  }
  if (count <= 1) {
    t = t0;
    return true;
  }
  const dvec3 corner = sign * h;
  bool hit = false;
  double best = tmax;
  for (int k = 0; k < 3; ++k) {
    // The edges along axis k through this region: one in an edge part (the axis that is
    // inside), three in a corner part.
    if (count == 2 && (outside & (1 << k))) continue;
    dvec3 e0 = corner, e1 = corner;
    e0[k] = -h[k];
    e1[k] = h[k];
    double tk;
    if (RayCapsule(o, d, e0, e1, r, best, tk)) hit = true, best = tk;
  }
  if (hit) t = best;
  return hit;
}

// A point core moving along d against a box core; radius r, in the box's frame.
struct BoxFrame {
  dvec3 center;
  dmat3 axes;
  dvec3 ToLocal(const dvec3& p) const { return glm::transpose(axes) * (p - center); }
  dvec3 DirToLocal(const dvec3& v) const { return glm::transpose(axes) * v; }
  dvec3 DirToWorld(const dvec3& v) const { return axes * v; }
};

// A segment a0..a1 moving along d against the box of half extents h (all in the box frame).
bool SegmentBoxLocal(const dvec3& a0, const dvec3& a1, const dvec3& d, const dvec3& h, double r, double tmax, double& t,
                     dvec3& normal) {
  bool hit = false;
  double best = tmax, tk;
  dvec3 n;
  for (const dvec3* p : {&a0, &a1}) {
    if (RayRoundedBoxLocal(*p, d, h, r, best, tk, n)) hit = true, best = tk, normal = n;
  }
  if (r > 0) {
    for (int k = 0; k < 8; ++k) {
      if (RayCylinderSide(Corner(h, k), -d, a0, a1, r, best, tk)) hit = true, best = tk;
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    const int bit = 1 << axis;
    for (int k = 0; k < 8; ++k) {
      if (k & bit) continue;
      if (LineLine(a0, a1, d, Corner(h, k), Corner(h, k | bit), r, best, tk, n)) hit = true, best = tk, normal = n;
    }
  }
  if (hit) t = best;
  return hit;
}

bool SegmentSegment(const dvec3& a0, const dvec3& a1, const dvec3& d, const dvec3& b0, const dvec3& b1, double r, double tmax,
                    double& t, dvec3& normal) {
  bool hit = false;
  double best = tmax, tk;
  if (RayCapsule(a0, d, b0, b1, r, best, tk)) hit = true, best = tk;
  if (RayCapsule(a1, d, b0, b1, r, best, tk)) hit = true, best = tk;
  if (RayCapsule(b0, -d, a0, a1, r, best, tk)) hit = true, best = tk;
  if (RayCapsule(b1, -d, a0, a1, r, best, tk)) hit = true, best = tk;
  dvec3 n;
  if (LineLine(a0, a1, d, b0, b1, r, best, tk, n)) hit = true, best = tk, normal = n;
  if (hit) t = best;
  return hit;
}

bool BoxBox(const Shape& a, const dvec3& d, const Shape& b, double tmax, double& t, dvec3& normal) {
  double tenter = -kInf, texit = kInf;
  const dvec3 rel = a.center - b.center;
  auto axis = [&](dvec3 L) {
    const double len = glm::length(L);
    if (len < 1e-9) return true;  // parallel edges: the face axes decide
    L /= len;
    double ra = 0, rb = 0;
    for (int k = 0; k < 3; ++k) {
      ra += a.half[k] * std::abs(glm::dot(L, a.axes[k]));
      rb += b.half[k] * std::abs(glm::dot(L, b.axes[k]));
    }
    const double rsum = ra + rb, s0 = glm::dot(L, rel), v = glm::dot(L, d);
    if (std::abs(v) < kTiny) return std::abs(s0) < rsum;  // apart for ever, or never apart
    double t1 = (-rsum - s0) / v, t2 = (rsum - s0) / v;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tenter) {
      tenter = t1;
      normal = s0 + v * t1 > 0 ? L : -L;
    }
    texit = std::min(texit, t2);
    return tenter <= texit;
  };
  for (int i = 0; i < 3; ++i) {
    if (!axis(a.axes[i]) || !axis(b.axes[i])) return false;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (!axis(glm::cross(a.axes[i], b.axes[j]))) return false;
    }
  }
  if (texit <= 0 || tenter > tmax) return false;
  t = std::max(tenter, 0.0);
  return true;
}

}  // namespace

bool RaySphere(const dvec3& o, const dvec3& d, const dvec3& c, double r, double tmax, double& t) {
  const dvec3 m = o - c;
  const double b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
  if (cc > 0 && b > 0) return false;
  const double disc = b * b - cc;
  if (disc < 0) return false;
  const double tt = std::max(-b - std::sqrt(disc), 0.0);
  if (tt > tmax) return false;
  t = tt;
  return true;
}

bool RayCapsule(const dvec3& o, const dvec3& d, const dvec3& a, const dvec3& b, double r, double tmax, double& t) {
  // Entering through the side is entering the capsule; otherwise it is met on an end.
  if (RayCylinderSide(o, d, a, b, r, tmax, t)) return true;
  bool hit = false;
  double best = tmax, tk;
  if (RaySphere(o, d, a, r, best, tk)) hit = true, best = tk;
  if (RaySphere(o, d, b, r, best, tk)) hit = true, best = tk;
  if (hit) t = best;
  return hit;
}

bool RayRoundedBox(const dvec3& o, const dvec3& d, const dvec3& center, const dvec3& half, const dmat3& axes, double r,
                   double tmax, double& t, dvec3& normal) {
  const BoxFrame f{center, axes};
  dvec3 n(0.0);
  if (!RayRoundedBoxLocal(f.ToLocal(o), f.DirToLocal(d), half, r, tmax, t, n)) return false;
  normal = f.DirToWorld(n);
  return true;
}

namespace {

bool FirstTouch(const Shape& cast, const dvec3& dir, double maxDistance, const Shape& target, double& distance,
                dvec3& flatNormal) {
  const double r = cast.radius + target.radius;
  switch (cast.core) {
    case Core::Point:
      switch (target.core) {
        case Core::Point: return RaySphere(cast.center, dir, target.center, r, maxDistance, distance);
        case Core::Segment: return RayCapsule(cast.center, dir, target.End0(), target.End1(), r, maxDistance, distance);
        case Core::Box:
          return RayRoundedBox(cast.center, dir, target.center, target.half, target.axes, r, maxDistance, distance,
                               flatNormal);
      }
      break;
    case Core::Segment:
      switch (target.core) {
        case Core::Point: return RayCapsule(target.center, -dir, cast.End0(), cast.End1(), r, maxDistance, distance);
        case Core::Segment:
          return SegmentSegment(cast.End0(), cast.End1(), dir, target.End0(), target.End1(), r, maxDistance, distance,
                                flatNormal);
        case Core::Box: {
          const BoxFrame f{target.center, target.axes};
          dvec3 n(0.0);
          if (!SegmentBoxLocal(f.ToLocal(cast.End0()), f.ToLocal(cast.End1()), f.DirToLocal(dir), target.half, r,
                               maxDistance, distance, n)) {
            return false;
          }
          flatNormal = f.DirToWorld(n);
          return true;
        }
      }
      break;
    case Core::Box:
      switch (target.core) {
        case Core::Point: {
          dvec3 n(0.0);
          if (!RayRoundedBox(target.center, -dir, cast.center, cast.half, cast.axes, r, maxDistance, distance, n)) return false;
          flatNormal = -n;
          return true;
        }
        case Core::Segment: {
          const BoxFrame f{cast.center, cast.axes};
          dvec3 n(0.0);
          if (!SegmentBoxLocal(f.ToLocal(target.End0()), f.ToLocal(target.End1()), f.DirToLocal(-dir), cast.half, r,
                               maxDistance, distance, n)) {
            return false;
          }
          flatNormal = -f.DirToWorld(n);
          return true;
        }
        case Core::Box: return BoxBox(cast, dir, target, maxDistance, distance, flatNormal);
      }
      break;
  }
  return false;
}

}  // namespace

bool SweepDistance(const Shape& cast, const dvec3& dir, double maxDistance, const Shape& target, double& distance,
                   dvec3& flatNormal) {
  if (!FirstTouch(cast, dir, maxDistance, target, distance, flatNormal)) return false;
  if (distance > 1e-9) return true;
  // Touching at the start: a hit only when the motion goes into the target; sliding
  // along it or leaving it never meets it (both are convex).
  return glm::dot(ContactAt(cast, dir, distance, target, flatNormal).normal, dir) < -1e-9;
}

Contact ContactAt(const Shape& cast, const dvec3& dir, double distance, const Shape& target, const dvec3& flatNormal) {
  Contact c;
  c.distance = distance;
  Shape moved = cast;
  moved.center += dir * distance;
  dvec3 pa, pb;
  const double gap = CoreDistance(moved, target, &pa, &pb);
  if (gap > 1e-9) {
    c.normal = (pa - pb) / gap;
  } else {
    const double len = glm::length(flatNormal);
    c.normal = len > 1e-9 ? flatNormal / len : -dir;
  }
  if (cast.core == Core::Box && target.core == Core::Box) {
    // Boxes touch on a face, an edge or a corner: take the middle of the cast box's part
    // that leads into the target, placed on the target.
    dvec3 sum(0.0);
    int count = 0;
    double low = std::numeric_limits<double>::infinity();
    dvec3 corners[8];
    for (int k = 0; k < 8; ++k) {
      corners[k] = moved.center + moved.axes * Corner(moved.half, k);
      low = std::min(low, glm::dot(corners[k], c.normal));
    }
    const double slack = 1e-7 * (1 + glm::length(moved.half));
    for (const dvec3& v : corners) {
      if (glm::dot(v, c.normal) <= low + slack) sum += v, ++count;
    }
    c.point = ClosestOnBox(sum / double(count), target.center, target.half, target.axes);
  } else {
    c.point = pb + c.normal * target.radius;
  }
  return c;
}

bool Sweep(const Shape& cast, const dvec3& dir, double maxDistance, const Shape& target, Contact& out) {
  double distance;
  dvec3 flat(0.0);
  if (!SweepDistance(cast, dir, maxDistance, target, distance, flat)) return false;
  out = ContactAt(cast, dir, distance, target, flat);
  return true;
}

}  // namespace engine::physics::geom
