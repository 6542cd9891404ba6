#include "engine/render/Renderer.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) materials_.emplace_back();
  materials_[0] = {std::move(material), false};
}

std::vector<std::shared_ptr<Material>> Renderer::SharedMaterials() const {
  std::vector<std::shared_ptr<Material>> out;
  out.reserve(materials_.size());
  for (const Slot& s : materials_) out.push_back(s.material);
  return out;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_.clear();
  for (auto& m : materials) materials_.push_back({std::move(m), false});
}

Material* Renderer::Own(Slot& slot) {
  if (!slot.material) return nullptr;
  if (!slot.instance) {
    slot.material = Material::Instantiate(*slot.material);
    slot.instance = true;
  }
  return slot.material.get();
}

Material* Renderer::GetMaterial() { return materials_.empty() ? nullptr : Own(materials_[0]); }

std::vector<Material*> Renderer::GetMaterials() {
  std::vector<Material*> out;
  out.reserve(materials_.size());
  for (Slot& s : materials_) out.push_back(Own(s));
  return out;
}

}  // namespace engine
