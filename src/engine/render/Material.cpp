/*
 * Keeps a material's own property values beside the shader that declares them. A checked write
 * such as SetFloat goes through Accepts, which reaches the shader by Declared and GetShader, and
 * then through Store, which also raises version_; scale and offset writes go to Store directly.
 * Reads look in values_ first, and floats, vectors and colours then fall back on the shader's
 * default. The shader is held by name until GetShader resolves it, and shaderFound_ tells whether
 * that search still has to run. Bind gives scripts the same methods.
 */
#include "engine/render/Material.h"

#include <fmt/format.h>

#include "engine/assets/RuntimeAssets.h"
#include "engine/core/Log.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/ShaderLibrary.h"

namespace engine {

namespace {

std::string_view KindName(ShaderPropertyType t) {
  switch (t) {
    case ShaderPropertyType::Color: return "Color";
    case ShaderPropertyType::Vector: return "Vector";
    case ShaderPropertyType::Float: return "Float";
    case ShaderPropertyType::Range: return "Range";
    case ShaderPropertyType::Texture: return "Texture";
  }
  // A value outside the enumerators ends here, so the error message still has a word for it.
  return "?";
}

bool FitsFloat(const ShaderProperty& p) { return p.IsFloat(); }
bool FitsVector(const ShaderProperty& p) { return p.IsVector(); }
bool FitsTexture(const ShaderProperty& p) { return p.type == ShaderPropertyType::Texture; }

// "_MainTex" becomes "_MainTex_ST". The setters and getters of scale and offset build their key
// here, so they meet at one stored vector.
std::string ScaleOffsetName(std::string_view texture) { return std::string(texture) + "_ST"; }

}  // namespace

// No library is asked here: the shader stays unresolved until GetShader runs. An empty name takes
// the shader's name.
Material::Material(std::string shaderName, std::string name)
    : Object(name.empty() ? shaderName : name), shaderName_(shaderName) {
  HOTFIX_CTOR(shaderName, name);
}

// The shader must not be null, since its name and queue are read at once. With shaderFound_
// already true, GetShader returns this very object and does not search by name.
Material::Material(const std::shared_ptr<Shader>& shader)
    : Object(shader->Name()), shaderName_(shader->Name()), shader_(shader), shaderFound_(true), renderQueue_(shader->RenderQueue()) {
  HOTFIX_CTOR(shader);
}

// The copy takes the resolved shader too, so it needs no search if the source has done one.
// Textures are held by shared pointer, so both materials refer to the same ones. version_ is not
// copied; the new material counts from 0.
std::shared_ptr<Material> Material::Instantiate(const Material& source) {
  HOTFIX_STATIC(Instantiate, source);
  // The suffix is added each time: an instance of "Rock (Instance)" is named "Rock (Instance)
  // (Instance)".
  auto copy = std::make_shared<Material>(source.shaderName_, source.Name() + " (Instance)");
  copy->shader_ = source.shader_;
  copy->shaderFound_ = source.shaderFound_;
  copy->renderQueue_ = source.renderQueue_;
  copy->values_ = source.values_;
  copy->keywords_ = source.keywords_;
  return copy;
}

// Forgets the resolved shader, so the next GetShader searches for the new name. Property values,
// keywords and the render queue stay as they were.
void Material::SetShaderName(std::string shader) {
  HOTFIX(SetShaderName, shader);
  shaderName_ = std::move(shader);
  shader_.reset();
  shaderFound_ = false;
  ++version_;
}

Shader* Material::GetShader() const {
  HOTFIX(GetShader);
  if (!shaderFound_) {
    // Without an engine (a material read by a tool) there is no library: a shader that
    // declares nothing stands in until one is running.
    ShaderLibrary* library = ShaderLibrary::TryCurrent();
    shader_ = library ? library->ForMaterial(shaderName_)
                      : std::make_shared<Shader>(shaderName_, std::vector<ShaderProperty>{}, 1, kDefaultRenderQueue, false);
    shaderFound_ = library != nullptr;
  }
  return shader_.get();
}

// The render queue is not taken from the new shader, unlike in the constructor that is given one.
void Material::SetShader(Shader* shader) {
  HOTFIX(SetShader, shader);
  if (!shader) {
    Log::Errorf("Material '{}': a material needs a shader; it keeps '{}'", Name(), shaderName_);
    return;
  }
  shaderName_ = shader->Name();
  // Shares ownership where a shared pointer owns the shader. Otherwise lock() gives null, the flag
  // turns false and GetShader searches by the name just stored.
  shader_ = shader->weak_from_this().lock();
  shaderFound_ = shader_ != nullptr;
  ++version_;
}

bool Material::Accepts(std::string_view name, std::string_view kind, bool (*fits)(const ShaderProperty&)) const {
  const ShaderProperty* p = Declared(name);
  // An undeclared name passes, as there is no kind to hold it to.
  if (!p || fits(*p)) return true;
  Log::Errorf("Material '{}': '{}' is a {} property of shader '{}'; a {} cannot be set to it", Name(), name, KindName(p->type),
              shaderName_, kind);
  return false;
}

bool Material::HasProperty(std::string_view name) const {
  HOTFIX(HasProperty, name);
  return values_.Has(name) || Declared(name) != nullptr;
}

void Material::SetFloat(std::string_view name, float value) {
  HOTFIX(SetFloat, name, value);
  // A refused write leaves version_ alone too, because Store is not reached.
  if (Accepts(name, "float", &FitsFloat)) Store(name, value);
}

float Material::GetFloat(std::string_view name) const {
  HOTFIX(GetFloat, name);
  if (const float* v = values_.Get<float>(name)) return *v;
  const ShaderProperty* p = Declared(name);
  // A float's default sits in the x of the shader's four-number default. A declared property of
  // another kind gives 0.
  return p && p->IsFloat() ? p->defaultValue.x : 0.0f;
}

void Material::SetColor(std::string_view name, Color value) {
  HOTFIX(SetColor, name, value);
  // Stored as a Vector4, the type GetVector asks for, so a colour written here reads back through
  // either getter.
  if (Accepts(name, "colour", &FitsVector)) Store(name, value.ToVector4());
}

Color Material::GetColor(std::string_view name) const {
  HOTFIX(GetColor, name);
  Vector4 v = GetVector(name);
  return {v.x, v.y, v.z, v.w};
}

void Material::SetVector(std::string_view name, Vector4 value) {
  HOTFIX(SetVector, name, value);
  if (Accepts(name, "vector", &FitsVector)) Store(name, value);
}

Vector4 Material::GetVector(std::string_view name) const {
  HOTFIX(GetVector, name);
  if (const Vector4* v = values_.Get<Vector4>(name)) return *v;
  const ShaderProperty* p = Declared(name);
  return p && p->IsVector() ? p->defaultValue : Vector4(0.0f);
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> value) {
  HOTFIX(SetTexture, name, value);
  if (!Accepts(name, "texture", &FitsTexture)) return;
  const ShaderProperty* p = Declared(name);
  // After Accepts, p is either null or a texture property. With p null there is no dimension to
  // compare, and a null value skips the check and is stored.
  if (p && value && value->Dimension() != p->dimension) {
    Log::Errorf("Material '{}': '{}' of shader '{}' takes a {} texture, not the {} '{}'", Name(), name, shaderName_,
                p->dimension == TextureDimension::Tex3D ? "3D" : "2D", value->TypeName(), value->Name());
    return;
  }
  Store(name, std::move(value));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  HOTFIX(GetTexture, name);
  const auto* v = values_.Get<std::shared_ptr<Texture>>(name);
  // The shader is not asked here: an unset texture and one set to null both give null.
  return v ? *v : nullptr;
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
  HOTFIX(SetTextureOffset, name, offset);
  const std::string st = ScaleOffsetName(name);
  const Vector4* v = values_.Get<Vector4>(st);
  // Scale and offset share one vector, so the half not being set is carried over, and a missing
  // scale starts at 1. With nothing stored, offset (0.5, 0) gives (1, 1, 0.5, 0); a later scale of
  // (2, 2) makes it (2, 2, 0.5, 0).
  Store(st, Vector4(v ? v->x : 1.0f, v ? v->y : 1.0f, offset.x, offset.y));
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
  HOTFIX(GetTextureOffset, name);
  const Vector4* v = values_.Get<Vector4>(ScaleOffsetName(name));
  return v ? Vector2(v->z, v->w) : Vector2(0.0f);
}

void Material::SetTextureScale(std::string_view name, Vector2 scale) {
  HOTFIX(SetTextureScale, name, scale);
  const std::string st = ScaleOffsetName(name);
  const Vector4* v = values_.Get<Vector4>(st);
  Store(st, Vector4(scale.x, scale.y, v ? v->z : 0.0f, v ? v->w : 0.0f));
}

Vector2 Material::GetTextureScale(std::string_view name) const {
  HOTFIX(GetTextureScale, name);
  const Vector4* v = values_.Get<Vector4>(ScaleOffsetName(name));
  return v ? Vector2(v->x, v->y) : Vector2(1.0f);
}

void Material::CopyPropertiesFromMaterial(const Material& source) {
  HOTFIX(CopyPropertiesFromMaterial, source);
  // Replaces the whole set: a value set here but absent from the source is gone afterwards.
  // Nothing is checked against this material's shader.
  values_ = source.values_;
  ++version_;
}

void Material::DisableKeyword(std::string_view keyword) {
  HOTFIX(DisableKeyword, keyword);
  auto it = keywords_.find(keyword);
  if (it != keywords_.end()) keywords_.erase(it);
  // Raised even when the keyword was not enabled, so the version can grow without a real change.
  ++version_;
}

void Material::Bind(reflect::ClassBuilder<Material>& c) {
  c.Namespace("Engine").Base<Object>().Doc("A shader, a render queue and named shader properties; an asset the host owns.");
  c.Constant("DefaultRenderQueue", kDefaultRenderQueue);
  c.Constructor([](Shader& shader) {
     // When no shared pointer owns the shader, the material is made by name and has the default
     // queue instead of the shader's.
     auto own = shader.weak_from_this().lock();
     return RuntimeAssets::Keep(own ? std::make_shared<Material>(own) : std::make_shared<Material>(shader.Name()));
   })
      .Params({"shader"})
      .Doc("a material of the shader with its defaults, kept until destroyed");
  c.Constructor([](const Material& source) {
     auto copy = Material::Instantiate(source);
     // Undoes the " (Instance)" suffix that Instantiate adds.
     copy->SetName(source.Name());
     return RuntimeAssets::Keep(std::move(copy));
   })
      .Params({"source"})
      .Doc("a copy of the material (shader, queue, properties, keywords), kept until destroyed");
  c.Property("shader", &Material::GetShader, &Material::SetShader).Doc("never nil; not supported when the engine has no shader of its name");
  c.Property("shaderName", &Material::ShaderName, &Material::SetShaderName);
  c.Property("passCount", &Material::PassCount);
  c.Property("renderQueue", &Material::RenderQueue, &Material::SetRenderQueue);
  c.Property("color", &Material::GetMainColor, &Material::SetMainColor).Doc("\"_Color\"");
  c.Property("mainTexture", &Material::MainTexture, &Material::SetMainTexture).Doc("\"_MainTex\"");
  c.Method("HasProperty", &Material::HasProperty).Params({"name"}).Doc("set on the material or declared by its shader");
  c.Method("SetFloat", &Material::SetFloat).Params({"name", "value"}).Doc("logged and ignored when the shader declares another kind");
  c.Method("GetFloat", &Material::GetFloat).Params({"name"}).Doc("the material's value, else the shader's default, else 0");
  c.Method("SetInt", &Material::SetInt).Params({"name", "value"});
  c.Method("GetInt", &Material::GetInt).Params({"name"});
  c.Method("SetColor", &Material::SetColor).Params({"name", "value"});
  c.Method("GetColor", &Material::GetColor).Params({"name"}).Doc("the material's value, else the shader's default, else clear (0, 0, 0, 0)");
  c.Method("SetVector", &Material::SetVector).Params({"name", "value"});
  c.Method("GetVector", &Material::GetVector).Params({"name"}).Doc("a colour reads as its (r, g, b, a)");
  c.Method("SetTexture", &Material::SetTexture).Params({"name", "value"}).Doc("a texture of the dimension the shader declares, or nil");
  c.Method("GetTexture", &Material::GetTexture).Params({"name"}).Doc("nil when not set");
  c.Method("SetTextureOffset", &Material::SetTextureOffset).Params({"name", "value"}).Doc("the texture's offset, the zw of \"<name>_ST\"");
  c.Method("GetTextureOffset", &Material::GetTextureOffset).Params({"name"});
  c.Method("SetTextureScale", &Material::SetTextureScale).Params({"name", "value"}).Doc("the texture's tiling, the xy of \"<name>_ST\"");
  c.Method("GetTextureScale", &Material::GetTextureScale).Params({"name"});
  c.Method("CopyPropertiesFromMaterial", &Material::CopyPropertiesFromMaterial).Params({"source"});
  c.Method("EnableKeyword", &Material::EnableKeyword).Params({"keyword"});
  c.Method("DisableKeyword", &Material::DisableKeyword).Params({"keyword"});
  c.Method("IsKeywordEnabled", &Material::IsKeywordEnabled).Params({"keyword"});
}

}  // namespace engine
