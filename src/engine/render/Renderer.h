#pragma once
// A renderer draws its object with one or more materials. Materials are shared (the
// same material on many renderers, changes to it reach all of them) until the renderer's
// own instance is asked for with GetMaterial: the first call copies the shared material,
// and from then on changes to that instance touch this renderer only. SetMaterial makes
// the given material the renderer's own as it is (no copy): whoever else holds it sees
// its changes. A new shared material replaces the instance.
//
// Enabled renderers on active objects are known to the render phase (RenderSystem), which
// is how a backend finds what to draw; a renderer that overrides OnEnable or OnDisable
// calls these first.
//
// Templates give a renderer its materials by value, as a ".mat" file holds one or by a
// shader's name alone: "sharedMaterial": {"shader": "Standard", "colors": {"_Color":
// [1, 0, 0, 1]}}, "sharedMaterials": ["Unlit/Color"]. Each distinct declaration is one
// material, shared by every renderer that declares it (see RuntimeAssets).

#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderer : public Component {
  SCRIPT_CLASS(Renderer)

 public:
  Renderer();
  std::string_view TypeName() const override { return "Renderer"; }

  // The first material slot; null when the renderer has none.
  std::shared_ptr<Material> SharedMaterial() const {
    HOTFIX(SharedMaterial);
    return materials_.empty() ? nullptr : materials_[0].material;
  }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  std::vector<std::shared_ptr<Material>> SharedMaterials() const;
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

  // This renderer's own instance of its first material (made on first use); null when
  // the renderer has no material.
  Material* GetMaterial();
  // Own instances of every slot.
  std::vector<Material*> GetMaterials();
  // Makes `material` the first slot's own material, without copying it.
  void SetMaterial(std::shared_ptr<Material> material);
  // Makes each material its slot's own, without copying them.
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
  bool HasMaterialInstance(size_t slot = 0) const {
    HOTFIX(HasMaterialInstance, slot);
    return slot < materials_.size() && materials_[slot].instance;
  }

  // For the renderer, without copies: the material of a slot (null when empty or out of range).
  size_t MaterialCount() const { return materials_.size(); }
  const Material* MaterialAt(size_t slot) const { return slot < materials_.size() ? materials_[slot].material.get() : nullptr; }

  int SortingOrder() const {
    HOTFIX(SortingOrder);
    return sortingOrder_;
  }
  void SetSortingOrder(int order) {
    HOTFIX(SetSortingOrder, order);
    sortingOrder_ = order;
  }

 void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  struct Slot {
    std::shared_ptr<Material> material;
    bool instance = false;  // `material` is this renderer's own (a copy, or set with SetMaterial)
  };
  Material* Own(Slot& slot);

  std::vector<Slot> materials_;
  int sortingOrder_ = 0;
  int64_t registryIndex_ = -1;  // in the render phase's list of enabled renderers
};

class MeshRenderer final : public Renderer {
  SCRIPT_CLASS(MeshRenderer)

 public:
  MeshRenderer();
  std::string_view TypeName() const override { return "MeshRenderer"; }
};

// The renderer of a particle system's particles.
class ParticleSystemRenderer final : public Renderer {
  SCRIPT_CLASS(ParticleSystemRenderer)

 public:
  ParticleSystemRenderer();
  std::string_view TypeName() const override { return "ParticleSystemRenderer"; }
};

}  // namespace engine
