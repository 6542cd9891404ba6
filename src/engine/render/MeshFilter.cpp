/*
 * Registers the mesh filter with scripts, giving its one mesh under two property names that share
 * a getter and a setter, so a write to either shows in both.
 */
#include "engine/render/MeshFilter.h"

#include "engine/reflect/ClassBuilder.h"

namespace engine {

MeshFilter::MeshFilter() { HOTFIX_CTOR(); }

void MeshFilter::Bind(reflect::ClassBuilder<MeshFilter>& c) {
  c.Namespace("Engine").Base<Component>().Doc("The mesh that the mesh renderer on the same object draws.");
  c.Property("sharedMesh", &MeshFilter::SharedMesh, &MeshFilter::SetSharedMesh)
      .Doc("templates name a primitive: \"sharedMesh\": \"Cube\"");
  c.Property("mesh", &MeshFilter::SharedMesh, &MeshFilter::SetSharedMesh).Doc("the same mesh: meshes are not copied per filter");
}

}  // namespace engine
