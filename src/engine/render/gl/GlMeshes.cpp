/*
 * Uploads mesh geometry as an interleaved vertex buffer and an index buffer, described by a vertex
 * array. Get makes the copy on first request and keeps it in meshes_ under the mesh's address;
 * later calls reuse it until the mesh's update count differs. Sweep drops the copies whose mesh
 * has gone.
 */
#include "engine/render/gl/GlMeshes.h"

#include <algorithm>
#include <cstddef>

namespace engine::gl {

namespace {
struct PackedVertex {
  float position[3];
  float normal[3];
  float uv[2];
};
}  // namespace

// The vertex array to change must already be bound; GL_ARRAY_BUFFER is left on `instances`.
void BindInstanceMatrices(GLuint instances, size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(kModel0 + i);
    // One matrix is four vec4 columns: with first = 2 and i = 1 the offset is 4 * (32 + 4) = 144
    // bytes.
    glVertexAttribPointer(kModel0 + i, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 16,
                          reinterpret_cast<const void*>(sizeof(float) * (16 * first + 4 * i)));
    glVertexAttribDivisor(kModel0 + i, 1);
  }
}

GlMesh* GlMeshes::Get(const Mesh& mesh) {
  auto it = meshes_.find(&mesh);
  // A new mesh can sit at a gone mesh's address, so the key alone does not prove the copy is its
  // own.
  if (it != meshes_.end() && (it->second.owner.lock().get() != &mesh || it->second.updateCount != mesh.UpdateCount())) {
    meshes_.erase(it);
    it = meshes_.end();
  }
  // A mesh without triangles is kept too, with no vertex array, so its geometry is not read again
  // until it changes.
  if (it != meshes_.end()) return it->second.vao ? &it->second : nullptr;

  const MeshGeometry& g = mesh.Geometry();
  GlMesh m;
  m.owner = mesh.weak_from_this();
  m.updateCount = mesh.UpdateCount();
  const size_t n = g.positions.size();
  if (n > 0 && !g.indices.empty()) {
    std::vector<PackedVertex> packed(n);
    for (size_t i = 0; i < n; ++i) {
      const Vector3 p = g.positions[i];
      const Vector3 nn = i < g.normals.size() ? g.normals[i] : Vector3(0, 1, 0);
      const Vector2 uv = i < g.uvs.size() ? g.uvs[i] : Vector2(0);
      packed[i] = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {uv.x, uv.y}};
    }
    m.vao = MakeVertexArray();
    m.vertices = MakeBuffer();
    m.indices = MakeBuffer();
    glBindVertexArray(m.vao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices.Get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.size() * sizeof(PackedVertex)), packed.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                          reinterpret_cast<const void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(kUV);
    glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), reinterpret_cast<const void*>(offsetof(PackedVertex, uv)));
    glDisableVertexAttribArray(kColor);
    BindInstanceMatrices(instances_);
    // The element buffer binding is stored in the vertex array, so it is made while the array is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.Get());
    // Indices out of the vertex range would read past the buffer: they become vertex 0.
    std::vector<uint32_t> indices(g.indices);
    for (uint32_t& i : indices) {
      if (i >= n) i = 0;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (MeshGeometry::SubMesh s : g.submeshes) {
      // Ranges beyond the indices are cut to them.
      if (s.firstIndex >= indices.size()) continue;
      // With 100 indices, a range of 12 from 90 is cut to 10, then to 9 for whole triangles.
      s.indexCount = std::min<uint32_t>(s.indexCount, uint32_t(indices.size()) - s.firstIndex) / 3 * 3;
      m.submeshes.push_back(s);
    }
  }
  // unordered_map does not move its elements when it grows, so the returned pointer lasts until
  // the entry is erased.
  it = meshes_.emplace(&mesh, std::move(m)).first;
  return it->second.vao ? &it->second : nullptr;
}

void GlMeshes::Sweep() {
  std::erase_if(meshes_, [](const auto& kv) { return kv.second.owner.expired(); });
}

}  // namespace engine::gl
