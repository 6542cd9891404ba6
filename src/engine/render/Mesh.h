#pragma once
// A mesh: the shape a mesh renderer draws. The engine's own meshes are the primitives
// (cube, sphere, capsule, cylinder, plane, quad), one shared mesh of each per engine, in
// the sizes the renderer builds them at: a unit cube; a sphere of diameter 1; a capsule
// and a cylinder 2 high and 1 across, standing on the y axis; a 10 x 10 plane on x and z
// facing up; a unit quad on x and y facing -z. All centred on their object's origin.
// Shared by the host (std::shared_ptr); scripts see it by handle.
//
// Templates name a primitive mesh by its kind: "sharedMesh": "Cube". Bundles carry meshes
// as Wavefront OBJ files (".obj", read by tinyobjloader): FromObj.
//
// Geometry: vertices (positions, normals, texture coordinates) and triangles in
// submeshes, which a renderer's material slots draw one each. A primitive's geometry is
// built the first time it is asked for. Front faces wind counter-clockwise as the camera
// sees them (MeshGeometry.h); UpdateCount grows when the geometry changes, for the
// renderer's copy.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Result.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/math/Math.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

// Vertices and triangles. Every vertex has a position, a normal and a texture
// coordinate; indices run three to a triangle; a submesh is a range of indices.
struct MeshGeometry {
  struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> indices;
  std::vector<SubMesh> submeshes;
  size_t TriangleCount() const { return indices.size() / 3; }
};

// The geometry of a primitive kind in the sizes above.
MeshGeometry BuildPrimitiveGeometry(PrimitiveType type);

class Mesh final : public Object, public std::enable_shared_from_this<Mesh> {
  SCRIPT_CLASS(Mesh)

 public:
  // The current engine's mesh of a primitive kind.
  static std::shared_ptr<Mesh> GetPrimitive(PrimitiveType type);
  // The primitive kind of a name ("Cube"); nothing for another name.
  static std::optional<PrimitiveType> PrimitiveNamed(std::string_view name);

  Mesh(std::string name, std::optional<PrimitiveType> primitive, Vector3 size);

  // A mesh from the text of an OBJ file stored under `path` (ObjMesh.cpp): faces made
  // triangles, one submesh per object or group in the order they come, positions and
  // normals mirrored in x (OBJ files are right-handed, the engine's world left-handed),
  // flat normals where the file gives none. A failure when it does not parse, has no
  // triangles, refers to vertices it lacks, or has more than kMaxObjVertices corners.
  static constexpr size_t kMaxObjVertices = size_t(1) << 20;
  static Result<std::shared_ptr<Mesh>> FromObj(const std::string& path, std::string_view text);
  std::string_view TypeName() const override { return "Mesh"; }

  // The kind of a primitive mesh; nothing for other meshes.
  std::optional<PrimitiveType> Primitive() const {
    HOTFIX(Primitive);
    return primitive_;
  }
  // The extent of the mesh's bounding box, centred on the origin.
  Vector3 Size() const {
    HOTFIX(Size);
    return size_;
  }
  int SubMeshCount() const {
    HOTFIX(SubMeshCount);
    return int(Geometry().submeshes.size());
  }
  int VertexCount() const {
    HOTFIX(VertexCount);
    return int(Geometry().positions.size());
  }

  // The geometry (a primitive's is built on first use).
  const MeshGeometry& Geometry() const;
  // Replaces the geometry; the size becomes that of the smallest box centred on the
  // origin that holds it.
  void SetGeometry(MeshGeometry geometry);
  uint64_t UpdateCount() const { return updateCount_; }

 private:
  std::optional<PrimitiveType> primitive_;
  Vector3 size_;
  mutable std::optional<MeshGeometry> geometry_;
  uint64_t updateCount_ = 0;
};

}  // namespace engine

namespace engine::reflect {
class Value;
template <class T, class Enable>
struct ValueConvert;
// A mesh as a template names it: a primitive kind's name, or a mesh by handle.
template <>
struct ValueConvert<std::shared_ptr<Mesh>, void> {
  static bool To(const Value& v, std::shared_ptr<Mesh>& out, std::string& error);
  static Value From(const std::shared_ptr<Mesh>& mesh);
};
}  // namespace engine::reflect
