#pragma once
// A renderer of a mesh that bends with a skeleton: its own mesh (no mesh filter), the
// bones that move its parts and the root bone it is placed by. Materials and their
// instances work as for every renderer. Bones are weak: a destroyed bone reads as nil.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

namespace engine {

class SkinnedMeshRenderer final : public Renderer {
  SCRIPT_CLASS(SkinnedMeshRenderer)

 public:
  SkinnedMeshRenderer();
  std::string_view TypeName() const override { return "SkinnedMeshRenderer"; }

  const std::shared_ptr<Mesh>& SharedMesh() const {
    HOTFIX(SharedMesh);
    return mesh_;
  }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    HOTFIX(SetSharedMesh, mesh);
    mesh_ = std::move(mesh);
  }
  // Null when none is set or it was destroyed: the mesh is then placed by the renderer's
  // own transform.
  Transform* RootBone() const {
    HOTFIX(RootBone);
    return rootBone_.Get();
  }
  void SetRootBone(Transform* bone) {
    HOTFIX(SetRootBone, bone);
    rootBone_ = Ref<Transform>(bone);
  }
  std::vector<Transform*> Bones() const;
  void SetBones(const std::vector<Transform*>& bones);

 private:
  std::shared_ptr<Mesh> mesh_;
  Ref<Transform> rootBone_;
  std::vector<Ref<Transform>> bones_;
};

}  // namespace engine
