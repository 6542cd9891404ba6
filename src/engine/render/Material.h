#pragma once
// A material: a shader by name, a render queue and named properties (floats, colours,
// vectors, textures) that the shader reads. Renderers share materials until one asks
// for its own instance, a copy that changes apart from the shared one. Shared by the host
// (std::shared_ptr); scripts see it by handle.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Object.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Material final : public Object, public std::enable_shared_from_this<Material> {
  SCRIPT_CLASS(Material)

 public:
  // The queue of opaque geometry, used until a material sets its own.
  static constexpr int kDefaultRenderQueue = 2000;

  explicit Material(std::string shaderName, std::string name = {});
  // A copy of `source` (shader, queue, properties, keywords) named "<name> (Instance)".
  static std::shared_ptr<Material> Instantiate(const Material& source);

  std::string_view TypeName() const override { return "Material"; }

  const std::string& ShaderName() const {
    HOTFIX(ShaderName);
    return shader_;
  }
  void SetShaderName(std::string shader) {
    HOTFIX(SetShaderName, shader);
    shader_ = std::move(shader);
  }
  int RenderQueue() const {
    HOTFIX(RenderQueue);
    return renderQueue_;
  }
  void SetRenderQueue(int queue) {
    HOTFIX(SetRenderQueue, queue);
    renderQueue_ = queue;
  }

  bool HasProperty(std::string_view name) const {
    HOTFIX(HasProperty, name);
    return properties_.find(name) != properties_.end();
  }
  // Reads give the type's empty value when the property is absent or of another kind.
  void SetFloat(std::string_view name, float value) {
    HOTFIX(SetFloat, name, value);
    Set(name, value);
  }
  float GetFloat(std::string_view name) const;
  void SetInt(std::string_view name, int value) {
    HOTFIX(SetInt, name, value);
    Set(name, float(value));
  }
  int GetInt(std::string_view name) const {
    HOTFIX(GetInt, name);
    return int(GetFloat(name));
  }
  void SetColor(std::string_view name, Color value) {
    HOTFIX(SetColor, name, value);
    Set(name, value);
  }
  Color GetColor(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 value) {
    HOTFIX(SetVector, name, value);
    Set(name, value);
  }
  Vector4 GetVector(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> value) {
    HOTFIX(SetTexture, name, value);
    Set(name, std::move(value));
  }
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;

  void EnableKeyword(std::string_view keyword) {
    HOTFIX(EnableKeyword, keyword);
    keywords_.emplace(keyword);
  }
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const {
    HOTFIX(IsKeywordEnabled, keyword);
    return keywords_.find(keyword) != keywords_.end();
  }

 private:
  using Value = std::variant<float, Color, Vector4, std::shared_ptr<Texture>>;
  void Set(std::string_view name, Value value);
  template <class T>
  const T* Find(std::string_view name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? nullptr : std::get_if<T>(&it->second);
  }

  std::string shader_;
  int renderQueue_ = kDefaultRenderQueue;
  std::map<std::string, Value, std::less<>> properties_;
  std::set<std::string, std::less<>> keywords_;
};

}  // namespace engine
