// The primitive meshes' geometry. Faces are built with outward normals and then wound
// so that a face seen from outside is counter-clockwise on the screen: in the engine's
// world (x right, y up, z forward, as a camera looking along +z sees it) that is a
// triangle whose edges' cross product points against its normal.

#include <cmath>

#include "engine/render/Mesh.h"

namespace engine {

namespace {

struct Builder {
  MeshGeometry g;

  uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
    g.positions.push_back(p);
    g.normals.push_back(n);
    g.uvs.push_back(uv);
    return uint32_t(g.positions.size() - 1);
  }
  // A triangle wound for its vertices' normals.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vector3 face = glm::cross(g.positions[b] - g.positions[a], g.positions[c] - g.positions[a]);
    const Vector3 n = g.normals[a] + g.normals[b] + g.normals[c];
    if (glm::dot(face, n) > 0) std::swap(b, c);
    g.indices.insert(g.indices.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A (rows + 1) x (columns + 1) grid of vertices from `at(u, v)` (u, v in 0..1).
  template <class At>
  void Grid(int columns, int rows, At at) {
    const uint32_t base = uint32_t(g.positions.size());
    for (int r = 0; r <= rows; ++r) {
      for (int c = 0; c <= columns; ++c) {
        const float u = float(c) / float(columns), v = float(r) / float(rows);
        auto [p, n] = at(u, v);
        Vertex(p, n, {u, v});
      }
    }
    const uint32_t stride = uint32_t(columns + 1);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const uint32_t i = base + uint32_t(r) * stride + uint32_t(c);
        // Degenerate triangles at the poles of a sphere are dropped by their zero area.
        if (glm::length(glm::cross(g.positions[i + 1] - g.positions[i], g.positions[i + stride + 1] - g.positions[i])) > 1e-9f) {
          Triangle(i, i + 1, i + stride + 1);
        }
        if (glm::length(glm::cross(g.positions[i + stride + 1] - g.positions[i], g.positions[i + stride] - g.positions[i])) > 1e-9f) {
          Triangle(i, i + stride + 1, i + stride);
        }
      }
    }
  }
  MeshGeometry Done() {
    g.submeshes.push_back({0, uint32_t(g.indices.size())});
    return std::move(g);
  }
};

constexpr int kAround = 24;  // segments around the round primitives
constexpr int kUpDown = 16;  // rings of a sphere

Vector3 Around(float u) {
  const float a = u * 2.0f * math::kPi;
  return {std::sin(a), 0.0f, std::cos(a)};
}

MeshGeometry Cube() {
  Builder b;
  const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      const Vector3 n = axes[axis] * sign;
      const Vector3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      const uint32_t i0 = b.Vertex(0.5f * (n - u - v), n, {0, 0});
      const uint32_t i1 = b.Vertex(0.5f * (n + u - v), n, {1, 0});
      const uint32_t i2 = b.Vertex(0.5f * (n + u + v), n, {1, 1});
      const uint32_t i3 = b.Vertex(0.5f * (n - u + v), n, {0, 1});
      b.Quad(i0, i1, i2, i3);
    }
  }
  return b.Done();
}

MeshGeometry Sphere() {
  Builder b;
  b.Grid(kAround, kUpDown, [](float u, float v) {
    const float polar = (v - 0.5f) * math::kPi;  // -pi/2 at the bottom
    const Vector3 n = Around(u) * std::cos(polar) + Vector3(0, std::sin(polar), 0);
    return std::pair{n * 0.5f, n};
  });
  return b.Done();
}

// A disc of radius r at height y facing `up` (+1) or down (-1).
void Cap(Builder& b, float y, float r, float up) {
  const Vector3 n(0, up, 0);
  const uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
  uint32_t first = 0, previous = 0;
  for (int i = 0; i <= kAround; ++i) {
    const Vector3 d = Around(float(i) / kAround);
    const uint32_t k = b.Vertex({d.x * r, y, d.z * r}, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
    if (i == 0) first = k;
    if (i > 0) b.Triangle(centre, previous, k);
    previous = k;
  }
  (void)first;
}

MeshGeometry Cylinder() {
  Builder b;
  b.Grid(kAround, 1, [](float u, float v) {
    const Vector3 n = Around(u);
    return std::pair{n * 0.5f + Vector3(0, v * 2.0f - 1.0f, 0), n};
  });
  Cap(b, 1.0f, 0.5f, 1.0f);
  Cap(b, -1.0f, 0.5f, -1.0f);
  return b.Done();
}

// A capsule 2 high and 1 across: half spheres of radius 0.5 on a side 1 high.
MeshGeometry Capsule() {
  Builder b;
  const int half = kUpDown / 2;
  b.Grid(kAround, kUpDown + 1, [half](float u, float v) {
    // Rows 0..half: the lower half sphere; row half+1 onwards: the upper one, raised.
    const int row = int(std::lround(v * float(kUpDown + 1)));
    const bool upper = row > half;
    const float polar = (float(upper ? row - 1 : row) / float(kUpDown) - 0.5f) * math::kPi;
    const Vector3 n = Around(u) * std::cos(polar) + Vector3(0, std::sin(polar), 0);
    return std::pair{n * 0.5f + Vector3(0, upper ? 0.5f : -0.5f, 0), n};
  });
  return b.Done();
}

MeshGeometry Plane() {
  Builder b;
  b.Grid(10, 10, [](float u, float v) { return std::pair{Vector3((u - 0.5f) * 10.0f, 0, (v - 0.5f) * 10.0f), Vector3(0, 1, 0)}; });
  return b.Done();
}

MeshGeometry Quad() {
  Builder b;
  const Vector3 n(0, 0, -1);
  b.Quad(b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0}), b.Vertex({0.5f, -0.5f, 0}, n, {1, 0}), b.Vertex({0.5f, 0.5f, 0}, n, {1, 1}),
         b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1}));
  return b.Done();
}

}  // namespace

MeshGeometry BuildPrimitiveGeometry(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Cube: return Cube();
    case PrimitiveType::Sphere: return Sphere();
    case PrimitiveType::Capsule: return Capsule();
    case PrimitiveType::Cylinder: return Cylinder();
    case PrimitiveType::Plane: return Plane();
    case PrimitiveType::Quad: return Quad();
  }
  return {};
}

}  // namespace engine
