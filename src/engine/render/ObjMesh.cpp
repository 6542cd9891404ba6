// Meshes from Wavefront OBJ files, through tinyobjloader (Mesh::FromObj in Mesh.h).

#include <tiny_obj_loader.h>

#include <map>
#include <tuple>

#include <fmt/format.h>

#include "engine/assets/Asset.h"
#include "engine/render/Mesh.h"

namespace engine {

// Parses the text, then walks each shape's triangles, turning corners into vertices through a map
// and adding three indices per face. A failure at any point returns before a Mesh is made, so no
// half-read mesh gets out.
Result<std::shared_ptr<Mesh>> Mesh::FromObj(const std::string& path, std::string_view text) {
  tinyobj::ObjReaderConfig config;
  config.triangulate = true;
  config.vertex_color = false;
  tinyobj::ObjReader reader;
  // Material libraries are not read: the renderer's materials come from the template.
  if (!reader.ParseFromString(std::string(text), std::string(), config)) {
    std::string why = reader.Error();
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    return Status::Fail(fmt::format("not a readable OBJ file ({})", why.empty() ? "no reason given" : why));
  }
  const tinyobj::attrib_t& a = reader.GetAttrib();
  // The loader keeps flat float arrays, so 24 vertex floats mean 8 positions. These counts bound
  // the index checks below.
  const size_t positions = a.vertices.size() / 3, normals = a.normals.size() / 3, uvs = a.texcoords.size() / 2;
  MeshGeometry g;
  // One vertex per distinct corner (position, normal, texture coordinate).
  std::map<std::tuple<int, int, int>, uint32_t> corners;
  for (const tinyobj::shape_t& shape : reader.GetShapes()) {
    MeshGeometry::SubMesh sub;
    sub.firstIndex = uint32_t(g.indices.size());
    const std::vector<tinyobj::index_t>& idx = shape.mesh.indices;
    for (size_t f = 0; f + 2 < idx.size(); f += 3) {
      uint32_t tri[3];
      bool needsFlat = false;
      for (int k = 0; k < 3; ++k) {
        const tinyobj::index_t& i = idx[f + size_t(k)];
        // A position is required, while a negative normal or texture index means that the corner
        // has none.
        if (i.vertex_index < 0 || size_t(i.vertex_index) >= positions || (i.normal_index >= 0 && size_t(i.normal_index) >= normals) ||
            (i.texcoord_index >= 0 && size_t(i.texcoord_index) >= uvs)) {
          return Status::Fail(fmt::format("a face of \"{}\" refers to a vertex the file does not have", shape.name));
        }
        // Corners without a normal are never shared: each takes its face's own.
        const int normalKey = i.normal_index >= 0 ? i.normal_index : -1 - int(f);
        // The map spans all shapes, so submeshes can share vertices. The size before the push is
        // the index a fresh vertex will get.
        auto [it, fresh] = corners.try_emplace({i.vertex_index, normalKey, i.texcoord_index}, uint32_t(g.positions.size()));
        if (fresh) {
          // Counts the vertices made, not the file's positions: a cube with 8 positions and a
          // normal per side makes 24.
          if (g.positions.size() >= kMaxObjVertices) {
            return Status::Fail(fmt::format("more than {} vertices", kMaxObjVertices));
          }
          const float* p = &a.vertices[size_t(i.vertex_index) * 3];
          // Mirroring x also turns the edges' cross product against the normal, which is the
          // engine's front-face rule, so the corner order stays as the file has it.
          g.positions.emplace_back(-p[0], p[1], p[2]);
          if (i.normal_index >= 0) {
            const float* n = &a.normals[size_t(i.normal_index) * 3];
            g.normals.emplace_back(-n[0], n[1], n[2]);
          } else {
            // Zero marks a normal to be filled in once all three corners are known.
            g.normals.emplace_back(0.0f);
            needsFlat = true;
          }
          g.uvs.push_back(i.texcoord_index >= 0 ? Vector2(a.texcoords[size_t(i.texcoord_index) * 2], a.texcoords[size_t(i.texcoord_index) * 2 + 1])
                                                : Vector2(0.0f));
        }
        tri[k] = it->second;
      }
      if (needsFlat) {
        // Against the edges' cross product: the front-face rule of MeshGeometry.cpp.
        const Vector3 n = -glm::cross(g.positions[tri[1]] - g.positions[tri[0]], g.positions[tri[2]] - g.positions[tri[0]]);
        const float length = glm::length(n);
        for (uint32_t t : tri) {
          // Corners with a normal from the file keep it. A triangle without area has no direction,
          // so it gets straight up instead of a division by zero.
          if (g.normals[t] == Vector3(0.0f)) g.normals[t] = length > 0 ? n / length : Vector3(0, 1, 0);
        }
      }
      g.indices.insert(g.indices.end(), {tri[0], tri[1], tri[2]});
    }
    sub.indexCount = uint32_t(g.indices.size()) - sub.firstIndex;
    // A shape without triangles gets no submesh, so submesh numbers can differ from the file's
    // shape numbers.
    if (sub.indexCount > 0) g.submeshes.push_back(sub);
  }
  if (g.indices.empty()) return Status::Fail("the OBJ file has no faces");
  auto mesh = std::make_shared<Mesh>(AssetNameOfPath(path), std::nullopt, Vector3(0.0f));
  // Replaces the zero size given above with one measured from the vertices.
  mesh->SetGeometry(std::move(g));
  return mesh;
}

}  // namespace engine
