/*
 * Describes a shader's properties and tags, answers lookups on them, and reads and writes the
 * global values. A Shader's property list is fixed at construction, so property indices and
 * pointers stay valid for its lifetime, while tags can still be added or replaced. The static
 * functions keep nothing in the class: they go through ShaderLibrary::Current(), so shader lookup
 * and globals depend on which engine is current. Colours are converted to Vector4 both as property
 * defaults and as globals, so the two kinds share one stored form.
 */
#include "engine/render/Shader.h"

#include "engine/reflect/ClassBuilder.h"
#include "engine/render/ShaderLibrary.h"

namespace engine {

ShaderProperty ShaderProperty::Float(std::string name, float value) {
  ShaderProperty p;
  p.name = std::move(name);
  p.type = ShaderPropertyType::Float;
  p.defaultValue = {value, 0, 0, 0};
  return p;
}

ShaderProperty ShaderProperty::Range(std::string name, float value, float min, float max) {
  // Float puts the value in x of defaultValue, so both scalar kinds are read the same way; only
  // the type and limits differ. The value is stored as given, not clamped to min and max.
  ShaderProperty p = Float(std::move(name), value);
  p.type = ShaderPropertyType::Range;
  p.range = {min, max};
  return p;
}

ShaderProperty ShaderProperty::ColorValue(std::string name, Color value) {
  ShaderProperty p;
  p.name = std::move(name);
  p.type = ShaderPropertyType::Color;
  p.defaultValue = value.ToVector4();
  return p;
}

ShaderProperty ShaderProperty::VectorValue(std::string name, Vector4 value) {
  ShaderProperty p;
  p.name = std::move(name);
  p.type = ShaderPropertyType::Vector;
  p.defaultValue = value;
  return p;
}

ShaderProperty ShaderProperty::Tex(std::string name, std::string defaultTexture, TextureDimension dimension) {
  ShaderProperty p;
  p.name = std::move(name);
  p.type = ShaderPropertyType::Texture;
  p.defaultTexture = std::move(defaultTexture);
  p.dimension = dimension;
  return p;
}

Shader::Shader(std::string name, std::vector<ShaderProperty> properties, int passCount, int renderQueue, bool supported)
    : Object(name), properties_(std::move(properties)), passCount_(passCount), renderQueue_(renderQueue), supported_(supported) {}

// A declared tag wins, even one declared with an empty value; the queue only decides an undeclared
// RenderType, so 2500 gives Opaque and 2501 gives Transparent. The view of a declared value points
// into tags_, so it must not be kept across a later SetTag.
std::string_view Shader::Tag(std::string_view name) const {
  for (const auto& [key, value] : tags_) {
    if (key == name) return value;
  }
  if (name == "RenderType") return renderQueue_ <= 2500 ? "Opaque" : "Transparent";
  return {};
}

// Replacing the value in place keeps each name in the list once, which is why Tag can stop at its
// first match.
void Shader::SetTag(std::string name, std::string value) {
  for (auto& [key, v] : tags_) {
    if (key == name) {
      v = std::move(value);
      return;
    }
  }
  tags_.emplace_back(std::move(name), std::move(value));
}

Shader* Shader::Find(std::string_view name) {
  HOTFIX_STATIC(Find, name);
  return ShaderLibrary::Current().Find(name);
}

int Shader::FindPropertyIndex(std::string_view name) const {
  HOTFIX(FindPropertyIndex, name);
  // A linear search: if two properties share a name, the first one is found, here and in
  // FindProperty.
  for (size_t i = 0; i < properties_.size(); ++i) {
    if (properties_[i].name == name) return int(i);
  }
  return -1;
}

std::string Shader::GetPropertyName(int index) const {
  HOTFIX(GetPropertyName, index);
  return index >= 0 && size_t(index) < properties_.size() ? properties_[size_t(index)].name : std::string();
}

// An index out of range answers Float, which looks the same as a real Float property, so callers
// should check the index against GetPropertyCount first.
ShaderPropertyType Shader::GetPropertyType(int index) const {
  HOTFIX(GetPropertyType, index);
  return index >= 0 && size_t(index) < properties_.size() ? properties_[size_t(index)].type : ShaderPropertyType::Float;
}

// The pointer refers into properties_ and is good for as long as the shader lives.
const ShaderProperty* Shader::FindProperty(std::string_view name) const {
  for (const ShaderProperty& p : properties_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

void Shader::SetGlobalFloat(std::string_view name, float value) {
  HOTFIX_STATIC(SetGlobalFloat, name, value);
  ShaderLibrary::Current().Globals().Set(name, value);
}

float Shader::GetGlobalFloat(std::string_view name) {
  HOTFIX_STATIC(GetGlobalFloat, name);
  // Get gives null both for a name never set and for one holding another kind, so a global last
  // set as a colour reads as 0 here. Setting a name again with another kind replaces the old
  // value.
  const float* v = ShaderLibrary::Current().Globals().Get<float>(name);
  return v ? *v : 0.0f;
}

void Shader::SetGlobalColor(std::string_view name, Color value) {
  HOTFIX_STATIC(SetGlobalColor, name, value);
  // The variant has no colour kind, so the colour is kept as a Vector4 and GetGlobalVector can
  // read it back under the same name.
  ShaderLibrary::Current().Globals().Set(name, value.ToVector4());
}

Color Shader::GetGlobalColor(std::string_view name) {
  HOTFIX_STATIC(GetGlobalColor, name);
  const Vector4* v = ShaderLibrary::Current().Globals().Get<Vector4>(name);
  return v ? Color(v->x, v->y, v->z, v->w) : Color::Clear();
}

void Shader::SetGlobalVector(std::string_view name, Vector4 value) {
  HOTFIX_STATIC(SetGlobalVector, name, value);
  ShaderLibrary::Current().Globals().Set(name, value);
}

Vector4 Shader::GetGlobalVector(std::string_view name) {
  HOTFIX_STATIC(GetGlobalVector, name);
  const Vector4* v = ShaderLibrary::Current().Globals().Get<Vector4>(name);
  return v ? *v : Vector4(0.0f);
}

void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> value) {
  HOTFIX_STATIC(SetGlobalTexture, name, value);
  // A null texture does not remove the name: an entry holding an empty pointer stays, and
  // GetGlobalTexture answers null for it just as for a missing name.
  ShaderLibrary::Current().Globals().Set(name, std::move(value));
}

std::shared_ptr<Texture> Shader::GetGlobalTexture(std::string_view name) {
  HOTFIX_STATIC(GetGlobalTexture, name);
  const auto* v = ShaderLibrary::Current().Globals().Get<std::shared_ptr<Texture>>(name);
  return v ? *v : nullptr;
}

// The strings are the names scripts use, so changing one breaks scripts that call it. Tag, SetTag
// and FindProperty are not registered here.
void Shader::Bind(reflect::ClassBuilder<Shader>& c) {
  c.Namespace("Engine").Base<Object>().Doc("A shader by name: the properties it reads with their defaults, its passes and queue.");
  c.Static("Find", &Shader::Find).Params({"name"}).Doc("the shader of this name, or nil");
  c.Property("isSupported", &Shader::IsSupported).Doc("false for a name the engine has no shader of");
  c.Property("passCount", &Shader::PassCount);
  c.Property("renderQueue", &Shader::RenderQueue);
  c.Method("GetPropertyCount", &Shader::GetPropertyCount);
  c.Method("FindPropertyIndex", &Shader::FindPropertyIndex).Params({"name"}).Doc("-1 when it has none of that name");
  c.Method("GetPropertyName", &Shader::GetPropertyName).Params({"index"});
  c.Method("GetPropertyType", &Shader::GetPropertyType).Params({"index"});
  c.Static("SetGlobalFloat", &Shader::SetGlobalFloat).Params({"name", "value"}).Doc("seen by every material that does not set it");
  c.Static("GetGlobalFloat", &Shader::GetGlobalFloat).Params({"name"});
  c.Static("SetGlobalColor", &Shader::SetGlobalColor).Params({"name", "value"});
  c.Static("GetGlobalColor", &Shader::GetGlobalColor).Params({"name"});
  c.Static("SetGlobalVector", &Shader::SetGlobalVector).Params({"name", "value"});
  c.Static("GetGlobalVector", &Shader::GetGlobalVector).Params({"name"});
  c.Static("SetGlobalTexture", &Shader::SetGlobalTexture).Params({"name", "value"});
  c.Static("GetGlobalTexture", &Shader::GetGlobalTexture).Params({"name"});
}

}  // namespace engine
