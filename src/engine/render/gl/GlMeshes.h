#pragma once
// The GPU copies of meshes, and the vertex layout every program reads (Common.glsl):
// location 0 position, 1 normal, 2 texture coordinate, 3 colour, 4-7 the instance's
// object-to-world matrix. A mesh's vertex array reads positions, normals and texture
// coordinates from its own buffer and the matrices from the renderer's instance buffer,
// one matrix per instance; its colour is the constant white. Copies of meshes that have
// gone are dropped at the end of the frame.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/gl/GlObjects.h"

namespace engine::gl {

struct GlMesh {
  GlVertexArray vao;
  GlBuffer vertices;
  GlBuffer indices;
  std::vector<MeshGeometry::SubMesh> submeshes;
  uint64_t updateCount = 0;
  std::weak_ptr<const Mesh> owner;
};

enum VertexLocation : GLuint {
  kPosition = 0,
  kNormal = 1,
  kUV = 2,
  kColor = 3,
  kModel0 = 4,  // to 7
};

// Points locations 4-7 of the bound vertex array at `instances` (16 floats a matrix),
// starting at matrix `first`.
void BindInstanceMatrices(GLuint instances, size_t first = 0);

class GlMeshes {
 public:
  // `instances` is the renderer's instance buffer, which every mesh's array reads.
  explicit GlMeshes(GLuint instances) : instances_(instances) {}
  // The copy of `mesh`, made or remade as needed; null for a mesh without triangles.
  GlMesh* Get(const Mesh& mesh);
  void Sweep();

 private:
  GLuint instances_;
  std::unordered_map<const Mesh*, GlMesh> meshes_;
};

}  // namespace engine::gl
