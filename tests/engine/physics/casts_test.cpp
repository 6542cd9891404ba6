// Casts against analytic answers: faces, edges and sides met at known distances, scaled
// colliders, and property tests: sphere casts in a random box scene against a brute-force
// sweep written out feature by feature, and capsule casts in a random scene of boxes,
// capsules and spheres against a sweep that only measures distances.

#include <algorithm>
#include <cmath>
#include <random>

#include "PhysicsFixture.h"
#include "engine/scene/Transform.h"

namespace physicstest {
namespace {

using testsupport::ExpectNear;

constexpr float kSqrt3 = 1.7320508f;

enum class Cast { Ray, Sphere, Capsule, Box };

struct CastCase {
  const char* what;
  Cast cast;
  Vector3 origin;     // ray, sphere, box centre; the capsule's middle
  Vector3 extent;     // sphere: x is the radius; capsule: half segment + radius in w below; box: half extents
  float radius;       // sphere and capsule
  Vector3 direction;
  bool hits;
  float distance;
  Vector3 normal;
  bool checkPoint;
  Vector3 point;
};

bool RunCast(const CastCase& c, RaycastHit& hit) {
  switch (c.cast) {
    case Cast::Ray: return Physics::Raycast(c.origin, c.direction, hit, 100);
    case Cast::Sphere: return Physics::SphereCast(c.origin, c.radius, c.direction, hit, 100);
    case Cast::Capsule: return Physics::CapsuleCast(c.origin - c.extent, c.origin + c.extent, c.radius, c.direction, hit, 100);
    case Cast::Box: return Physics::BoxCast(c.origin, c.extent, c.direction, hit, engine::math::kIdentity, 100);
  }
  return false;
}

class CastsTest : public PhysicsTest {};

// Against a box of size 2 at the origin, turned 30 degrees about y where the case says.
TEST_F(CastsTest, MeetBoxFacesEdgesAndCornersWhereTheyAre) {
  const CastCase cases[] = {
      // what, cast, origin, extent, radius, direction, hits, distance, normal, checkPoint, point
      {"sphere at a face", Cast::Sphere, {-10, 0.3f, 0.2f}, {}, 0.5f, {1, 0, 0}, true, 8.5f, {-1, 0, 0}, true, {-1, 0.3f, 0.2f}},
      {"sphere at an edge", Cast::Sphere, {-10, 1.3f, 0}, {}, 0.5f, {1, 0, 0}, true, 8.6f, {-0.8f, 0.6f, 0}, true, {-1, 1, 0}},
      {"sphere past an edge", Cast::Sphere, {-10, 1.5001f, 0}, {}, 0.5f, {1, 0, 0}, false, 0, {}, false, {}},
      {"sphere at a corner", Cast::Sphere, {-10, 1.2f, 1.2f}, {}, 0.5f, {1, 0, 0}, true,
       10 - 1 - std::sqrt(0.25f - 0.08f), {-std::sqrt(0.25f - 0.08f) / 0.5f, 0.4f, 0.4f}, true, {-1, 1, 1}},
      {"ray just inside an edge", Cast::Ray, {-10, 1 - 5e-5f, 0}, {}, 0, {1, 0, 0}, true, 9, {-1, 0, 0}, true, {-1, 1 - 5e-5f, 0}},
      {"ray just past an edge", Cast::Ray, {-10, 1 + 5e-5f, 0}, {}, 0, {1, 0, 0}, false, 0, {}, false, {}},
      {"ray down onto the top", Cast::Ray, {0.3f, 5, -0.4f}, {}, 0, {0, -2, 0}, true, 4, {0, 1, 0}, true, {0.3f, 1, -0.4f}},
      {"box at a face", Cast::Box, {-10, 0.2f, 0}, {0.5f, 0.5f, 0.5f}, 0, {1, 0, 0}, true, 8.5f, {-1, 0, 0}, false, {}},
      {"box past an edge", Cast::Box, {-10, 1.5001f, 0}, {0.5f, 0.5f, 0.5f}, 0, {1, 0, 0}, false, 0, {}, false, {}},
      {"capsule side on a face", Cast::Capsule, {-10, 0, 0}, {0, 0, 0.5f}, 0.25f, {1, 0, 0}, true, 8.75f, {-1, 0, 0}, false, {}},
  };
  Box({0, 0, 0}, {2, 2, 2});
  for (const CastCase& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    ASSERT_EQ(RunCast(c, hit), c.hits);
    if (!c.hits) continue;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    ExpectNear(hit.normal, c.normal);
    if (c.checkPoint) ExpectNear(hit.point, c.point);
  }
}

TEST_F(CastsTest, CapsuleMeetsTheEdgeOfABoxTurned30Degrees) {
  // The box's footprint is a square turned 30 degrees; its corner nearest the start is at
  // (-1.366, -0.366) and the edge from it rises at 60 degrees, with outward normal
  // (-cos 30, 0, sin 30). An upright capsule of radius 0.5 moving along x meets that edge
  // when its axis is at x = -sqrt(3).
  Box({0, 0, 0}, {2, 2, 2}, {0, 30, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::CapsuleCast({-10, -0.5f, 0}, {-10, 0.5f, 0}, 0.5f, {1, 0, 0}, hit, 100));
  EXPECT_NEAR(hit.distance, 10 - kSqrt3, 1e-4f);
  ExpectNear(hit.normal, {-kSqrt3 / 2, 0, 0.5f});
  EXPECT_NEAR(hit.point.x, -kSqrt3 + kSqrt3 / 4, 1e-4f);
  EXPECT_NEAR(hit.point.z, -0.25f, 1e-4f);
}

TEST_F(CastsTest, MeetSpheresAndCapsulesOnTheirSurfaces) {
  const CastCase cases[] = {
      {"ray at a sphere", Cast::Ray, {-10, 0, 20}, {}, 0, {1, 0, 0}, true, 9, {-1, 0, 0}, true, {-1, 0, 20}},
      {"sphere at a sphere", Cast::Sphere, {-10, 1.5f, 20}, {}, 1, {1, 0, 0}, true, 10 - std::sqrt(4 - 2.25f),
       {-std::sqrt(4 - 2.25f) / 2, 0.75f, 0}, true, {-std::sqrt(4 - 2.25f) / 2, 0.75f, 20}},
      {"ray at a capsule's side", Cast::Ray, {-10, 1, 0}, {}, 0, {1, 0, 0}, true, 9.5f, {-1, 0, 0}, true, {-0.5f, 1, 0}},
      {"ray at a capsule's cap", Cast::Ray, {-10, 1.25f, 0}, {}, 0, {1, 0, 0}, true, 10 - std::sqrt(0.25f - 0.0625f),
       {-std::sqrt(0.25f - 0.0625f) / 0.5f, 0.5f, 0}, false, {}},
      {"crossed capsules", Cast::Capsule, {-10, 0, 0}, {0, 0, 1}, 0.25f, {1, 0, 0}, true, 9.25f, {-1, 0, 0}, true, {-0.5f, 0, 0}},
      {"capsule end on a capsule", Cast::Capsule, {0, -10, 0}, {0, 0.5f, 0}, 0.25f, {0, 1, 0}, true, 10 - 0.5f - 1 - 0.75f,
       {0, -1, 0}, true, {0, -1.5f, 0}},
  };
  Sphere({0, 0, 20}, 1);
  Capsule({0, 0, 0}, 0.5f, 3);  // segment y -1 .. 1
  for (const CastCase& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    ASSERT_EQ(RunCast(c, hit), c.hits);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    ExpectNear(hit.normal, c.normal);
    if (c.checkPoint) ExpectNear(hit.point, c.point);
  }
}

TEST_F(CastsTest, CollidersGrowWithTheirTransformsScale) {
  struct Case {
    const char* what;
    Vector3 scale;
    float expectX;  // where a ray along +x at height 0 (or y 1.8 for the capsule's end) meets it
    float rayY;
  };
  // A sphere takes its largest scale; a capsule along y the larger of x and z for its
  // radius and y for its length; a box each axis.
  const Case cases[] = {
      {"sphere, largest axis", {1, 3, 2}, -1.5f, 0},
      {"capsule radius from x and z", {3, 1, 2}, -1.5f, 0},
      {"capsule longer along y", {1, 2, 1}, -std::sqrt(0.25f - 0.09f), 1.8f},  // end sphere centred at y 1.5
      {"box per axis", {4, 1, 1}, -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& go = Place("scaled", {0, 0, 0});
    go.GetTransform().SetLocalScale(c.scale);
    std::string what = c.what;
    if (what.starts_with("sphere")) {
      go.AddComponent<SphereCollider>().SetRadius(0.5f);
    } else if (what.starts_with("capsule")) {
      go.AddComponent<CapsuleCollider>();  // radius 0.5, height 2
    } else {
      go.AddComponent<BoxCollider>();  // size 1
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-10, c.rayY, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.point.x, c.expectX, 1e-4f);
    E().DestroyImmediate(&go);
  }
  // A parent's scale and turn reach a child's box.
  GameObject& parent = Place("parent", {5, 0, 0}, {0, 90, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  GameObject& child = GameObject::Create("child");
  child.GetTransform().SetParent(&parent.GetTransform(), false);
  child.AddComponent<BoxCollider>().SetSize({1, 1, 3});  // 6 long along the parent's z, which is world x
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.point.x, 5 - 3, 1e-4f);
}

// ---- the property test ----

using dvec3 = engine::physics::geom::dvec3;

// The first touch of a sphere (centre o, radius r, unit direction d) on a box, as the
// nearest of the features a sphere can meet first: the six faces moved out by r, the
// twelve edges as cylinders, the eight corners as spheres. Negative when it misses or
// starts inside.
double BruteForceSphereBox(dvec3 o, dvec3 d, double r, const geom::Shape& box) {
  const geom::dmat3 A = box.axes;
  const dvec3 h = box.half;
  const dvec3 lo = glm::transpose(A) * (o - box.center), ld = glm::transpose(A) * d;
  if (glm::length(lo - glm::clamp(lo, -h, h)) < r) return -1;
  double best = 1e300;
  for (int i = 0; i < 3; ++i) {
    for (double s : {-1.0, 1.0}) {
      if (s * ld[i] >= 0) continue;
      double t = (s * h[i] + s * r - lo[i]) / ld[i];
      dvec3 p = lo + ld * t;
      bool inside = true;
      for (int j = 0; j < 3; ++j) inside &= j == i || std::abs(p[j]) <= h[j];
      if (t >= 0 && inside) best = std::min(best, t);
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    for (int k = 0; k < 4; ++k) {
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      dvec3 c(0.0);
      c[u] = (k & 1) ? h[u] : -h[u];
      c[v] = (k & 2) ? h[v] : -h[v];
      // Ray against the infinite cylinder round the edge line, then within the edge.
      dvec3 m = lo - c, dp = ld, mp = m;
      dp[axis] = 0;
      mp[axis] = 0;
      double a = glm::dot(dp, dp), b = glm::dot(mp, dp), cc = glm::dot(mp, mp) - r * r;
      if (a < 1e-15) continue;
      double disc = b * b - a * cc;
      if (disc < 0) continue;
      double t = (-b - std::sqrt(disc)) / a;
      if (t < 0) continue;
      double along = lo[axis] + ld[axis] * t;
      if (std::abs(along) <= h[axis]) best = std::min(best, t);
    }
  }
  for (int k = 0; k < 8; ++k) {
    dvec3 c((k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z);
    dvec3 m = lo - c;
    double b = glm::dot(m, ld), cc = glm::dot(m, m) - r * r, disc = b * b - cc;
    if (disc < 0) continue;
    double t = -b - std::sqrt(disc);
    if (t >= 0) best = std::min(best, t);
  }
  return best < 1e299 ? best : -1;
}

TEST_F(CastsTest, RandomSphereCastsAgreeWithABruteForceSweep) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> place(-20, 20), size(0.3f, 5), angle(0, 360), unit(-1, 1), radius(0.02f, 1.5f);
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 80; ++i) {
    boxes.push_back(&Box({place(rng), place(rng) * 0.5f, place(rng)}, {size(rng), size(rng), size(rng)},
                         {angle(rng), angle(rng), angle(rng)}));
  }
  std::vector<geom::Shape> shapes;
  for (BoxCollider* b : boxes) shapes.push_back(b->CurrentShape());

  int hits = 0, misses = 0;
  for (int i = 0; i < 10000; ++i) {
    Vector3 origin(place(rng) * 1.2f, place(rng) * 0.6f, place(rng) * 1.2f);
    Vector3 dir(unit(rng), unit(rng) * 0.5f, unit(rng));
    if (glm::length(dir) < 0.1f) continue;
    dir = glm::normalize(dir);
    const float r = radius(rng);
    const float reach = 60;
    // The reference: the nearest box by the brute-force sweep, skipping boxes the
    // sphere starts in, along the direction as the world takes it (made unit).
    const dvec3 unitDir = glm::normalize(dvec3(dir));
    double refBest = 1e300;
    for (const geom::Shape& s : shapes) {
      double t = BruteForceSphereBox(dvec3(origin), unitDir, r, s);
      if (t >= 0 && t <= reach) refBest = std::min(refBest, t);
    }
    RaycastHit hit;
    const bool got = Physics::SphereCast(origin, r, dir, hit, reach);
    ASSERT_EQ(got, refBest < 1e299) << "cast " << i;
    if (!got) {
      ++misses;
      continue;
    }
    ++hits;
    ASSERT_NEAR(hit.distance, refBest, 1e-4) << "cast " << i;
    // The box it names is the nearest one (another one as near would do as well).
    auto it = std::find(boxes.begin(), boxes.end(), hit.GetCollider());
    ASSERT_NE(it, boxes.end());
    double mine = BruteForceSphereBox(dvec3(origin), unitDir, r, shapes[size_t(it - boxes.begin())]);
    ASSERT_NEAR(mine, refBest, 1e-4) << "cast " << i;
  }
  // The scene is dense enough that both outcomes are common.
  EXPECT_GT(hits, 2000);
  EXPECT_GT(misses, 1000);
}

// The first touch of a moving capsule on a collider, found with nothing but distances:
// the gap between the two changes by at most the distance moved, so stepping by the gap
// never steps past the first touch and closes on it (conservative advancement). The
// distances are closest points in double precision: a point to a box (signed: negative
// inside), to a segment or to a point, and a segment to any of them as the least of a
// convex function along the segment (golden-section search).
struct DistanceSweep {
  static double PointToCore(const dvec3& p, const geom::Shape& t) {
    switch (t.core) {
      case geom::Core::Point: return glm::length(p - t.center);
      case geom::Core::Segment: {
        const dvec3 a = t.End0(), ab = t.End1() - a;
        const double len2 = glm::dot(ab, ab);
        const double s = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
        return glm::length(p - (a + ab * s));
      }
      case geom::Core::Box: {
        const dvec3 l = glm::transpose(t.axes) * (p - t.center);
        const double outside = glm::length(l - glm::clamp(l, -t.half, t.half));
        if (outside > 0) return outside;
        return -std::min({t.half.x - std::abs(l.x), t.half.y - std::abs(l.y), t.half.z - std::abs(l.z)});
      }
    }
    return 0;
  }
  // Between the surfaces: negative when they overlap.
  static double Gap(const dvec3& a, const dvec3& b, double r, const geom::Shape& t) {
    auto f = [&](double s) { return PointToCore(a + (b - a) * s, t); };
    const double g = 0.6180339887498949;
    double lo = 0, hi = 1, x1 = hi - g, x2 = g, f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 90; ++i) {
      if (f1 < f2) {
        hi = x2, x2 = x1, f2 = f1, x1 = hi - g * (hi - lo), f1 = f(x1);
      } else {
        lo = x1, x1 = x2, f1 = f2, x2 = lo + g * (hi - lo), f2 = f(x2);
      }
    }
    return std::min({f(0), f(1), f((lo + hi) / 2)}) - r - t.radius;
  }
  // -1 when it starts overlapping, +inf when it touches nothing within reach.
  static double FirstTouch(const dvec3& a, const dvec3& b, double r, const dvec3& d, double reach, const geom::Shape& t) {
    double gap = Gap(a, b, r, t), at = 0;
    if (gap < 0) return -1;
    for (int i = 0; i < 100000; ++i) {
      if (gap < 1e-10) return at;
      at += gap;
      if (at > reach) break;
      gap = Gap(a + d * at, b + d * at, r, t);
    }
    return std::numeric_limits<double>::infinity();
  }
};

TEST_F(CastsTest, RandomCapsuleCastsAgreeWithASweepByDistances) {
  std::mt19937 rng(20250117);
  std::uniform_real_distribution<float> place(-15, 15), size(0.3f, 4), angle(0, 360), unit(-1, 1), radius(0.05f, 1);
  std::vector<Collider*> colliders;
  for (int i = 0; i < 120; ++i) {
    const Vector3 at(place(rng), place(rng) * 0.4f, place(rng)), turn(angle(rng), angle(rng), angle(rng));
    if (i % 3 == 0) {
      colliders.push_back(&Box(at, {size(rng), size(rng), size(rng)}, turn));
    } else if (i % 3 == 1) {
      CapsuleCollider& c = Capsule(at, radius(rng), size(rng) * 1.5f);
      c.SetDirection(i % 9 / 3);
      c.GetTransform().SetEulerAngles(turn);
      colliders.push_back(&c);
    } else {
      colliders.push_back(&Sphere(at, radius(rng) * 1.5f));
    }
  }
  std::vector<geom::Shape> shapes;
  for (Collider* c : colliders) shapes.push_back(c->CurrentShape());

  int hits = 0, misses = 0;
  for (int i = 0; i < 3000; ++i) {
    const Vector3 middle(place(rng) * 1.2f, place(rng) * 0.5f, place(rng) * 1.2f);
    Vector3 half(unit(rng), unit(rng), unit(rng)), dir(unit(rng), unit(rng) * 0.4f, unit(rng));
    if (glm::length(half) < 0.1f || glm::length(dir) < 0.1f) continue;
    half = glm::normalize(half) * (unit(rng) + 1) * 0.75f;
    dir = glm::normalize(dir);
    const float r = radius(rng), reach = 40;
    // The reference: the nearest collider the capsule does not start in, along the
    // direction as the world takes it (made unit), over those whose bounds its path meets.
    const dvec3 a(middle - half), b(middle + half), unitDir = glm::normalize(dvec3(dir));
    dvec3 low = glm::min(a, b) - dvec3(r), high = glm::max(a, b) + dvec3(r);
    low = glm::min(low, low + unitDir * double(reach));
    high = glm::max(high, high + unitDir * double(reach));
    std::vector<double> touch(shapes.size(), std::numeric_limits<double>::infinity());
    double refBest = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < shapes.size(); ++k) {
      dvec3 mn, mx;
      geom::Bounds(shapes[k], mn, mx);
      if (glm::any(glm::lessThan(mx, low)) || glm::any(glm::greaterThan(mn, high))) continue;
      const double t = DistanceSweep::FirstTouch(a, b, r, unitDir, reach, shapes[k]);
      if (t < 0) continue;
      touch[k] = t;
      refBest = std::min(refBest, t);
    }
    RaycastHit hit;
    const bool got = Physics::CapsuleCast(middle - half, middle + half, r, dir, hit, reach);
    ASSERT_EQ(got, refBest <= reach) << "cast " << i << " reference " << refBest;
    if (!got) {
      ++misses;
      continue;
    }
    ++hits;
    ASSERT_NEAR(hit.distance, refBest, 1e-4) << "cast " << i;
    // The collider it names is the nearest one (another one as near would do as well).
    auto it = std::find(colliders.begin(), colliders.end(), hit.GetCollider());
    ASSERT_NE(it, colliders.end());
    ASSERT_NEAR(touch[size_t(it - colliders.begin())], refBest, 1e-4) << "cast " << i;
  }
  EXPECT_GT(hits, 800);
  EXPECT_GT(misses, 800);
}

}  // namespace
}  // namespace physicstest
