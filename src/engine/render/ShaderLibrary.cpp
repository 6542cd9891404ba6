/*
 * Keeps shaders in two maps: the real ones, which Find and Names see, and unsupported ones made on
 * demand for materials. Both hand out shaders by name, but only ForMaterial reads the second map.
 */
#include "engine/render/ShaderLibrary.h"

#include "engine/core/Engine.h"

namespace engine {

ShaderLibrary::ShaderLibrary(Engine&) {
  for (auto& s : BuiltinShaders()) Add(std::move(s));
}

ShaderLibrary& ShaderLibrary::Current() { return Engine::Current().System<ShaderLibrary>(); }

ShaderLibrary* ShaderLibrary::TryCurrent() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->System<ShaderLibrary>() : nullptr;
}

Shader* ShaderLibrary::Find(std::string_view name) const {
  auto it = shaders_.find(name);
  return it == shaders_.end() ? nullptr : it->second.get();
}

std::shared_ptr<Shader> ShaderLibrary::ForMaterial(std::string_view name) {
  if (auto it = shaders_.find(name); it != shaders_.end()) return it->second;
  auto it = unknown_.find(name);
  if (it == unknown_.end()) {
    // One pass, queue 2000 and no properties; keeping it in unknown_ lets later materials of that
    // name share it.
    auto missing = std::make_shared<Shader>(std::string(name), std::vector<ShaderProperty>{}, 1, 2000, false);
    it = unknown_.emplace(std::string(name), std::move(missing)).first;
  }
  return it->second;
}

void ShaderLibrary::Add(std::shared_ptr<Shader> shader) {
  const std::string name = shader->Name();
  // Once a real shader exists, its unsupported namesake is dropped from the map; a material
  // already holding that one keeps it.
  unknown_.erase(name);
  shaders_.insert_or_assign(name, std::move(shader));
}

std::vector<std::string> ShaderLibrary::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, s] : shaders_) out.push_back(name);
  return out;
}

}  // namespace engine
