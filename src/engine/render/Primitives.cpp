// GameObject::CreatePrimitive: a primitive's object as a scene designer would make it.

#include <memory>

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// The material every primitive starts with, one per engine.
class DefaultMaterial final : public EngineSystem {
 public:
  // Built once with the system and handed out by Get, so the primitives of one engine are given
  // the same material object.
  explicit DefaultMaterial(Engine&) : material_(std::make_shared<Material>("Standard", "Default-Material")) {}
  const std::shared_ptr<Material>& Get() const { return material_; }

 private:
  std::shared_ptr<Material> material_;
};

}  // namespace

// Builds an object named after its mesh, with a filter, a renderer and a collider chosen by type.
// The mesh and material are set as shared ones, so a change made to either object itself concerns
// the other primitives using it.
GameObject& GameObject::CreatePrimitive(PrimitiveType type) {
  HOTFIX_STATIC(CreatePrimitive, type);
  std::shared_ptr<Mesh> mesh = Mesh::GetPrimitive(type);
  GameObject& go = Create(mesh->Name());
  go.AddComponent<MeshFilter>().SetSharedMesh(mesh);
  go.AddComponent<MeshRenderer>().SetSharedMaterial(Engine::Current().System<DefaultMaterial>().Get());
  // A cylinder gets a capsule, so its collider has rounded ends where the mesh is flat. Plane and
  // quad use boxes with no thickness, 10 by 10 across x and z and 1 by 1 across x and y.
  switch (type) {
    case PrimitiveType::Cube: go.AddComponent<physics::BoxCollider>(); break;
    case PrimitiveType::Sphere: go.AddComponent<physics::SphereCollider>(); break;
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder: go.AddComponent<physics::CapsuleCollider>(); break;
    case PrimitiveType::Plane: go.AddComponent<physics::BoxCollider>().SetSize({10, 0, 10}); break;
    case PrimitiveType::Quad: go.AddComponent<physics::BoxCollider>().SetSize({1, 1, 0}); break;
  }
  return go;
}

}  // namespace engine
