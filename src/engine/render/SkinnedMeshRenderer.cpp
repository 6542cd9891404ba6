/*
 * Converts the bone list between the raw pointers callers use and the weak references the renderer
 * stores, and publishes the renderer to scripts.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace engine {

SkinnedMeshRenderer::SkinnedMeshRenderer() { HOTFIX_CTOR(); }

std::vector<Transform*> SkinnedMeshRenderer::Bones() const {
  HOTFIX(Bones);
  std::vector<Transform*> out;
  out.reserve(bones_.size());
  // A destroyed bone leaves a null in its place instead of being skipped, so the other bones keep
  // their indices.
  for (const Ref<Transform>& b : bones_) out.push_back(b.Get());
  return out;
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones) {
  HOTFIX(SetBones, bones);
  // Replaces the whole list, keeping order, nulls and repeats; each pointer becomes a weak Ref.
  bones_.assign(bones.begin(), bones.end());
}

void SkinnedMeshRenderer::Bind(reflect::ClassBuilder<SkinnedMeshRenderer>& c) {
  c.Namespace("Engine").Base<Renderer>().Doc("Draws a mesh that bends with a skeleton of bones.");
  c.Property("sharedMesh", &SkinnedMeshRenderer::SharedMesh, &SkinnedMeshRenderer::SetSharedMesh)
      .Doc("templates name a primitive: \"sharedMesh\": \"Capsule\"");
  c.Property("rootBone", &SkinnedMeshRenderer::RootBone, &SkinnedMeshRenderer::SetRootBone);
  c.Property("bones", &SkinnedMeshRenderer::Bones, &SkinnedMeshRenderer::SetBones).Doc("a copy; destroyed bones read as nil");
}

}  // namespace engine
