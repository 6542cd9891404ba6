/*
 * Holds a material as a shader name, a render queue and four maps by property name: floats,
 * colours, vectors and texture paths. FromJson fills the maps from a document, the setters change
 * them afterwards, and Clone copies them into an independent material. Textures are kept as paths;
 * none is loaded here. One property name may be in several maps at once, since each getter and
 * setter touches just its own.
 */
#include "engine/assets/Material.h"

#include <fmt/format.h>

namespace engine {

using nlohmann::json;

namespace {

// A miss gives the fallback, so a getter alone cannot tell an unset property from one set to zero
// or to an empty path; HasProperty can.
template <class Map, class V>
V Lookup(const Map& m, std::string_view name, V fallback) {
  auto it = m.find(name);
  return it == m.end() ? fallback : it->second;
}

bool ReadVector4(const json& v, Vector4& out) {
  if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    c[i] = v[i].get<float>();
  }
  // Written only once every number has been read, so a refused value leaves out as it was. [1,
  // 0.5, 0] gives (1, 0.5, 0, 1).
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

}  // namespace

Material::Material(std::string shader, std::string path) : Asset(AssetKind::Material, std::move(path)), shader_(std::move(shader)) {}

// Each null return sets error first; on success error is left as it was. Keys not looked up here
// are ignored.
std::shared_ptr<Material> Material::FromJson(std::string path, const json& doc, std::string& error) {
  if (!doc.is_object()) {
    error = "a material must be a JSON object";
    return nullptr;
  }
  auto m = std::make_shared<Material>(doc.value("shader", std::string{}), std::move(path));
  if (auto q = doc.find("renderQueue"); q != doc.end()) {
    if (!q->is_number_integer()) {
      error = "\"renderQueue\" must be a whole number";
      return nullptr;
    }
    m->renderQueue_ = q->get<int>();
  }
  // An absent section counts as read. Values go straight into m, which is dropped if a later one
  // is refused.
  auto section = [&](const char* key, auto&& read) {
    auto s = doc.find(key);
    if (s == doc.end()) return true;
    if (!s->is_object()) {
      error = fmt::format("\"{}\" must be an object", key);
      return false;
    }
    for (auto it = s->begin(); it != s->end(); ++it) {
      if (!read(it.key(), it.value())) {
        error = fmt::format("\"{}\": property \"{}\" has the wrong type", key, it.key());
        return false;
      }
    }
    return true;
  };
  // The && chain stops at the first section that fails, so a later section cannot overwrite its
  // message.
  bool ok = section("floats",
                    [&](const std::string& k, const json& v) {
                      if (!v.is_number()) return false;
                      m->floats_[k] = v.get<float>();
                      return true;
                    }) &&
            section("colors",
                    [&](const std::string& k, const json& v) {
                      Vector4 c;
                      if (!ReadVector4(v, c)) return false;
                      m->colors_[k] = c;
                      return true;
                    }) &&
            section("vectors",
                    [&](const std::string& k, const json& v) {
                      Vector4 c;
                      if (!ReadVector4(v, c)) return false;
                      m->vectors_[k] = c;
                      return true;
                    }) &&
            section("textures", [&](const std::string& k, const json& v) {
              if (!v.is_string()) return false;
              m->textures_[k] = v.get<std::string>();
              return true;
            });
  if (!ok) return nullptr;
  if (auto s = doc.find("shader"); s != doc.end() && !s->is_string()) {
    error = "\"shader\" must be a string";
    return nullptr;
  }
  return m;
}

// The maps are copied by value, so neither material sees later changes to the other. The suffix is
// added each time: cloning "Body (Instance)" gives "Body (Instance) (Instance)".
std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(shader_);
  m->SetName(Name() + " (Instance)");
  m->renderQueue_ = renderQueue_;
  m->floats_ = floats_;
  m->colors_ = colors_;
  m->vectors_ = vectors_;
  m->textures_ = textures_;
  return m;
}

bool Material::HasProperty(std::string_view name) const {
  return floats_.count(name) || colors_.count(name) || vectors_.count(name) || textures_.count(name);
}

float Material::GetFloat(std::string_view name) const { return Lookup(floats_, name, 0.0f); }
void Material::SetFloat(std::string_view name, float value) { floats_.insert_or_assign(std::string(name), value); }
Vector4 Material::GetColor(std::string_view name) const { return Lookup(colors_, name, Vector4{0, 0, 0, 0}); }
void Material::SetColor(std::string_view name, Vector4 value) { colors_.insert_or_assign(std::string(name), value); }
Vector4 Material::GetVector(std::string_view name) const { return Lookup(vectors_, name, Vector4{0, 0, 0, 0}); }
void Material::SetVector(std::string_view name, Vector4 value) { vectors_.insert_or_assign(std::string(name), value); }
std::string Material::GetTexture(std::string_view name) const { return Lookup(textures_, name, std::string{}); }
void Material::SetTexture(std::string_view name, std::string texturePath) {
  textures_.insert_or_assign(std::string(name), std::move(texturePath));
}

// The shader name and render queue stay. Afterwards the getters give their fallbacks and
// HasProperty is false until a setter adds something again.
void Material::ReleaseData() {
  floats_.clear();
  colors_.clear();
  vectors_.clear();
  textures_.clear();
}

}  // namespace engine
