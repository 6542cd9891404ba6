#include "engine/render/Material.h"

#include "engine/reflect/ClassBuilder.h"

namespace engine {

Material::Material(std::string shaderName, std::string name)
    : Object(name.empty() ? shaderName : name), shader_(shaderName) {
  HOTFIX_CTOR(shaderName, name);
}

std::shared_ptr<Material> Material::Instantiate(const Material& source) {
  HOTFIX_STATIC(Instantiate, source);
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
  HOTFIX(GetFloat, name);
  const float* v = Find<float>(name);
  return v ? *v : 0.0f;
}

Color Material::GetColor(std::string_view name) const {
  HOTFIX(GetColor, name);
  const Color* v = Find<Color>(name);
  return v ? *v : Color::Clear();
}

Vector4 Material::GetVector(std::string_view name) const {
  HOTFIX(GetVector, name);
  if (const Vector4* v = Find<Vector4>(name)) return *v;
  if (const Color* c = Find<Color>(name)) return {c->r, c->g, c->b, c->a};
  return Vector4(0.0f);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  HOTFIX(GetTexture, name);
  const auto* v = Find<std::shared_ptr<Texture>>(name);
  return v ? *v : nullptr;
}

void Material::DisableKeyword(std::string_view keyword) {
  HOTFIX(DisableKeyword, keyword);
  auto it = keywords_.find(keyword);
  if (it != keywords_.end()) keywords_.erase(it);
}

void Material::Bind(reflect::ClassBuilder<Material>& c) {
  c.Namespace("Engine").Base<Object>().Doc("A shader by name, a render queue and named shader properties; an asset the host owns.");
  c.Constant("DefaultRenderQueue", kDefaultRenderQueue);
  c.Property("shaderName", &Material::ShaderName, &Material::SetShaderName);
  c.Property("renderQueue", &Material::RenderQueue, &Material::SetRenderQueue);
  c.Method("HasProperty", &Material::HasProperty).Params({"name"});
  c.Method("SetFloat", &Material::SetFloat).Params({"name", "value"});
  c.Method("GetFloat", &Material::GetFloat).Params({"name"}).Doc("0 when absent or not a float");
  c.Method("SetInt", &Material::SetInt).Params({"name", "value"});
  c.Method("GetInt", &Material::GetInt).Params({"name"});
  c.Method("SetColor", &Material::SetColor).Params({"name", "value"});
  c.Method("GetColor", &Material::GetColor).Params({"name"}).Doc("clear (0, 0, 0, 0) when absent");
  c.Method("SetVector", &Material::SetVector).Params({"name", "value"});
  c.Method("GetVector", &Material::GetVector).Params({"name"}).Doc("a colour reads as its (r, g, b, a)");
  c.Method("SetTexture", &Material::SetTexture).Params({"name", "value"});
  c.Method("GetTexture", &Material::GetTexture).Params({"name"}).Doc("nil when absent");
  c.Method("EnableKeyword", &Material::EnableKeyword).Params({"keyword"});
  c.Method("DisableKeyword", &Material::DisableKeyword).Params({"keyword"});
  c.Method("IsKeywordEnabled", &Material::IsKeywordEnabled).Params({"keyword"});
}

}  // namespace engine
