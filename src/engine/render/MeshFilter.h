#pragma once
// The mesh of a scene object, which the mesh renderer on the same object draws. Meshes
// are not copied per filter: `mesh` and `sharedMesh` are the same mesh.

#include <memory>
#include <string_view>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshFilter final : public Component {
  SCRIPT_CLASS(MeshFilter)

 public:
  MeshFilter();
  std::string_view TypeName() const override { return "MeshFilter"; }

  const std::shared_ptr<Mesh>& SharedMesh() const {
    HOTFIX(SharedMesh);
    return mesh_;
  }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    HOTFIX(SetSharedMesh, mesh);
    mesh_ = std::move(mesh);
  }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
