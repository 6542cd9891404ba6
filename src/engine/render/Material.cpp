#include "engine/render/Material.h"

namespace engine {

Material::Material(std::string shaderName, std::string name)
    : Object(name.empty() ? shaderName : std::move(name)), shader_(std::move(shaderName)) {}

std::shared_ptr<Material> Material::Instantiate(const Material& source) {
  auto copy = std::make_shared<Material>(source.shader_, source.Name() + " (Instance)");
  copy->renderQueue_ = source.renderQueue_;
  copy->properties_ = source.properties_;
  copy->keywords_ = source.keywords_;
  return copy;
}

void Material::Set(std::string_view name, Value value) {
  auto it = properties_.find(name);
  if (it == properties_.end()) {
    properties_.emplace(std::string(name), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

float Material::GetFloat(std::string_view name) const {
  const float* v = Find<float>(name);
  return v ? *v : 0.0f;
}

Color Material::GetColor(std::string_view name) const {
  const Color* v = Find<Color>(name);
  return v ? *v : Color::Clear();
}

Vector4 Material::GetVector(std::string_view name) const {
  if (const Vector4* v = Find<Vector4>(name)) return *v;
  if (const Color* c = Find<Color>(name)) return {c->r, c->g, c->b, c->a};
  return Vector4(0.0f);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  const auto* v = Find<std::shared_ptr<Texture>>(name);
  return v ? *v : nullptr;
}

void Material::DisableKeyword(std::string_view keyword) {
  auto it = keywords_.find(keyword);
  if (it != keywords_.end()) keywords_.erase(it);
}

}  // namespace engine
