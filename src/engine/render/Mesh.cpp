/*
 * Hands out the shared primitive meshes and keeps a mesh's size in step with its geometry.
 * GetPrimitive asks the current engine's PrimitiveMeshes, which makes a mesh from its kPrimitives
 * row with a size but no vertices yet; Geometry builds those when first asked.
 */
#include "engine/render/Mesh.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

namespace {

struct PrimitiveShape {
  PrimitiveType type;
  const char* name;
  Vector3 size;
};
// Rows must stand in the order of PrimitiveType, because Get uses the enum value as the index:
// Cube is 3 and finds the fourth row. A new kind needs its row at the matching place.
constexpr std::array<PrimitiveShape, 6> kPrimitives{{
    {PrimitiveType::Sphere, "Sphere", {1, 1, 1}},
    {PrimitiveType::Capsule, "Capsule", {1, 2, 1}},
    {PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}},
    {PrimitiveType::Cube, "Cube", {1, 1, 1}},
    {PrimitiveType::Plane, "Plane", {10, 0, 10}},
    {PrimitiveType::Quad, "Quad", {1, 1, 0}},
}};

// The primitive meshes of one engine, made on first use.
class PrimitiveMeshes final : public EngineSystem {
 public:
  explicit PrimitiveMeshes(Engine&) {}
  std::shared_ptr<Mesh> Get(PrimitiveType type) {
    auto& mesh = meshes_[size_t(type)];
    if (!mesh) {
      const PrimitiveShape& s = kPrimitives[size_t(type)];
      mesh = std::make_shared<Mesh>(s.name, s.type, s.size);
    }
    return mesh;
  }

 private:
  std::array<std::shared_ptr<Mesh>, kPrimitives.size()> meshes_;
};

}  // namespace

std::shared_ptr<Mesh> Mesh::GetPrimitive(PrimitiveType type) {
  HOTFIX_STATIC(GetPrimitive, type);
  return Engine::Current().System<PrimitiveMeshes>().Get(type);
}

std::optional<PrimitiveType> Mesh::PrimitiveNamed(std::string_view name) {
  for (const PrimitiveShape& s : kPrimitives) {
    // The match is exact, case included: "cube" finds nothing.
    if (name == s.name) return s.type;
  }
  return std::nullopt;
}

Mesh::Mesh(std::string name, std::optional<PrimitiveType> primitive, Vector3 size)
    : Object(name), primitive_(primitive), size_(size) {
  HOTFIX_CTOR(name, primitive, size);
}

const MeshGeometry& Mesh::Geometry() const {
  // A mesh that is no primitive and has been given no geometry gets an empty one, so callers can
  // count its vertices. Building here does not raise updateCount_.
  if (!geometry_) geometry_ = primitive_ ? BuildPrimitiveGeometry(*primitive_) : MeshGeometry{};
  return *geometry_;
}

void Mesh::SetGeometry(MeshGeometry geometry) {
  // The smallest box centred on the origin that holds every vertex.
  Vector3 reach(0.0f);
  // Takes the largest distance from the origin on each axis apart. With x running from -1 to 3 the
  // reach is 3 and the size 6, wider than the shape itself. No vertices give size 0.
  for (const Vector3& p : geometry.positions) reach = glm::max(reach, glm::abs(p));
  size_ = reach * 2.0f;
  geometry_ = std::move(geometry);
  ++updateCount_;
}

void Mesh::Bind(reflect::ClassBuilder<Mesh>& c) {
  c.Namespace("Engine").Base<Object>().Doc("The shape a mesh renderer draws; the primitives are the engine's own.");
  c.Static("GetPrimitive", &Mesh::GetPrimitive).Params({"type"}).Doc("the engine's shared mesh of a primitive kind");
  c.Property("primitive", &Mesh::Primitive).Doc("the kind of a primitive mesh, else nil");
  c.Property("size", &Mesh::Size).Doc("the extent of its bounding box, centred on the origin");
  c.Property("subMeshCount", &Mesh::SubMeshCount).Doc("triangle ranges, one per material slot");
  c.Property("vertexCount", &Mesh::VertexCount);
}

}  // namespace engine
