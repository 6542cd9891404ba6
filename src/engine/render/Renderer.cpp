/*
 * Keeps a renderer's material slots and has RenderSystem list the renderer while it is enabled.
 * Each slot holds a material and a flag telling whether it is this renderer's own: the shared
 * setters clear the flag, the own setters set it for a material that is not null, and the own
 * getters copy a still shared material through Own. After that copy SharedMaterial returns the
 * instance too, since both read the same slot.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Renderer::Renderer() { HOTFIX_CTOR(); }

void Renderer::OnEnable() {
  HOTFIX(OnEnable);
  Engine::Current().System<RenderSystem>().Register(*this);
}

void Renderer::OnDisable() {
  HOTFIX(OnDisable);
  // Unlike OnEnable, this accepts that there is no render system to be found; there is then no
  // list to leave.
  if (auto* rs = Engine::Current().FindSystem<RenderSystem>()) rs->Unregister(*this);
}

// Replaces the first slot only, adding it when there is none: of three slots, the other two keep
// their materials and flags.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  HOTFIX(SetSharedMaterial, material);
  if (materials_.empty()) materials_.emplace_back();
  materials_[0] = {std::move(material), false};
}

std::vector<std::shared_ptr<Material>> Renderer::SharedMaterials() const {
  HOTFIX(SharedMaterials);
  std::vector<std::shared_ptr<Material>> out;
  out.reserve(materials_.size());
  for (const Slot& s : materials_) out.push_back(s.material);
  return out;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  HOTFIX(SetSharedMaterials, materials);
  materials_.clear();
  for (auto& m : materials) materials_.push_back({std::move(m), false});
}

// Copies at most once per slot, as the flag makes later calls return the same instance. The slot
// owns what the pointer refers to, so setting another material can end its life. An empty slot
// gives null.
Material* Renderer::Own(Slot& slot) {
  if (!slot.material) return nullptr;
  if (!slot.instance) {
    slot.material = Material::Instantiate(*slot.material);
    slot.instance = true;
  }
  return slot.material.get();
}

Material* Renderer::GetMaterial() {
  HOTFIX(GetMaterial);
  return materials_.empty() ? nullptr : Own(materials_[0]);
}

std::vector<Material*> Renderer::GetMaterials() {
  HOTFIX(GetMaterials);
  std::vector<Material*> out;
  out.reserve(materials_.size());
  for (Slot& s : materials_) out.push_back(Own(s));
  return out;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
  HOTFIX(SetMaterial, material);
  if (materials_.empty()) materials_.emplace_back();
  // The pointer is copied, not moved: braces evaluate left to right, so a move would empty
  // `material` before the null test and the flag would be false.
  materials_[0] = {material, material != nullptr};
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
  HOTFIX(SetMaterials, materials);
  materials_.clear();
  for (auto& m : materials) materials_.push_back({m, m != nullptr});
}

MeshRenderer::MeshRenderer() { HOTFIX_CTOR(); }

ParticleSystemRenderer::ParticleSystemRenderer() { HOTFIX_CTOR(); }

void Renderer::Bind(reflect::ClassBuilder<Renderer>& c) {
  c.Namespace("Engine").Base<Component>().Doc("Draws its object with materials, shared until it asks for its own instance.");
  c.Property("sharedMaterial", &Renderer::SharedMaterial, &Renderer::SetSharedMaterial)
      .Doc("the first slot's material, shared; templates declare it as a .mat file holds one, or by a shader's name");
  c.Property("sharedMaterials", &Renderer::SharedMaterials, &Renderer::SetSharedMaterials)
      .Doc("a copy of the slots' materials; templates declare them as sharedMaterial");
  c.Property("material", &Renderer::GetMaterial, &Renderer::SetMaterial)
      .Doc("this renderer's own instance of its first material, made on first use; set: that material as it is, not copied");
  c.Property("materials", &Renderer::GetMaterials, &Renderer::SetMaterials).Doc("own instances of every slot; set: those materials, not copied");
  c.Property("sortingOrder", &Renderer::SortingOrder, &Renderer::SetSortingOrder);
  c.Method("HasMaterialInstance", [](const Renderer& r, std::optional<int64_t> slot) {
     // No slot given means slot 0. A negative one answers false before the cast to size_t could
     // make it a huge index.
     return slot.value_or(0) >= 0 && r.HasMaterialInstance(size_t(slot.value_or(0)));
   }).Params({"slot"});
}

void MeshRenderer::Bind(reflect::ClassBuilder<MeshRenderer>& c) {
  c.Namespace("Engine").Base<Renderer>().Doc("Draws the mesh of the MeshFilter on its object.");
}

void ParticleSystemRenderer::Bind(reflect::ClassBuilder<ParticleSystemRenderer>& c) {
  c.Namespace("Engine").Base<Renderer>().Doc("The renderer of a particle system's particles.");
}

}  // namespace engine
