#pragma once
// A material: a shader, a render queue, keywords and named properties (floats, colours,
// vectors, textures with their scale and offset) that the shader reads. Renderers share
// materials until one asks for its own instance, a copy that changes apart from the
// shared one. Shared by the host (std::shared_ptr); scripts see it by handle.
//
// The shader is named; the material finds it in the current engine's shader library when
// it is first asked for (so a material can be decoded on any thread). A name the library
// has no shader of gives a shader that is not supported and declares nothing.
//
// Properties:
// - Reads give the material's own value, else the shader's default for a property it
//   declares, else the type's empty value (0, clear (0, 0, 0, 0), the zero vector, nil).
//   A colour and a vector are the same four numbers and read as each other.
// - Writes of a property the shader declares must match its kind (a float for Float and
//   Range, a colour or vector for Color and Vector, a texture of its dimension or nil for
//   Texture); a write that does not is logged and changes nothing. Names the shader does
//   not declare are kept as they are (another shader may read them).
// - A texture's scale and offset are the vector "<name>_ST" (scale x, y, offset x, y),
//   which is what the shader reads.
// Every change adds one to Version(), for the renderer's caches.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderValues.h"
#include "engine/render/Texture.h"

namespace engine {

class Material final : public Object, public std::enable_shared_from_this<Material> {
  SCRIPT_CLASS(Material)

 public:
  // The queue of opaque geometry, used until a material sets its own.
  static constexpr int kDefaultRenderQueue = 2000;

  explicit Material(std::string shaderName, std::string name = {});
  // A material of `shader`, named after it, with the shader's render queue.
  explicit Material(const std::shared_ptr<Shader>& shader);
  // A copy of `source` (shader, queue, properties, keywords) named "<name> (Instance)".
  static std::shared_ptr<Material> Instantiate(const Material& source);

  std::string_view TypeName() const override { return "Material"; }

  const std::string& ShaderName() const {
    HOTFIX(ShaderName);
    return shaderName_;
  }
  void SetShaderName(std::string shader);
  // The shader (see above); never null.
  Shader* GetShader() const;
  // Null is refused (logged).
  void SetShader(Shader* shader);
  int PassCount() const {
    HOTFIX(PassCount);
    return GetShader()->PassCount();
  }
  int RenderQueue() const {
    HOTFIX(RenderQueue);
    return renderQueue_;
  }
  void SetRenderQueue(int queue) {
    HOTFIX(SetRenderQueue, queue);
    renderQueue_ = queue;
    ++version_;
  }

  // Set on the material, or declared by its shader.
  bool HasProperty(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInt(std::string_view name, int value) {
    HOTFIX(SetInt, name, value);
    SetFloat(name, float(value));
  }
  int GetInt(std::string_view name) const {
    HOTFIX(GetInt, name);
    return int(GetFloat(name));
  }
  void SetColor(std::string_view name, Color value);
  Color GetColor(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 value);
  Vector4 GetVector(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> value);
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void SetTextureOffset(std::string_view name, Vector2 offset);
  Vector2 GetTextureOffset(std::string_view name) const;
  void SetTextureScale(std::string_view name, Vector2 scale);
  Vector2 GetTextureScale(std::string_view name) const;
  // "_Color" and "_MainTex".
  Color GetMainColor() const {
    HOTFIX(GetMainColor);
    return GetColor("_Color");
  }
  void SetMainColor(Color c) {
    HOTFIX(SetMainColor, c);
    SetColor("_Color", c);
  }
  std::shared_ptr<Texture> MainTexture() const {
    HOTFIX(MainTexture);
    return GetTexture("_MainTex");
  }
  void SetMainTexture(std::shared_ptr<Texture> t) {
    HOTFIX(SetMainTexture, t);
    SetTexture("_MainTex", std::move(t));
  }
  // Takes every property value of `source` (not its shader, queue or keywords).
  void CopyPropertiesFromMaterial(const Material& source);

  void EnableKeyword(std::string_view keyword) {
    HOTFIX(EnableKeyword, keyword);
    keywords_.emplace(keyword);
    ++version_;
  }
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const {
    HOTFIX(IsKeywordEnabled, keyword);
    return keywords_.find(keyword) != keywords_.end();
  }

  // For the renderer: the values the material sets itself, its keywords and its version.
  const ShaderValues& Values() const { return values_; }
  const std::set<std::string, std::less<>>& Keywords() const { return keywords_; }
  uint64_t Version() const { return version_; }

 private:
  // False (logged) when the shader declares `name` as another kind.
  bool Accepts(std::string_view name, std::string_view kind, bool (*fits)(const ShaderProperty&)) const;
  const ShaderProperty* Declared(std::string_view name) const { return GetShader()->FindProperty(name); }
  void Store(std::string_view name, ShaderValues::Value value) {
    values_.Set(name, std::move(value));
    ++version_;
  }

  std::string shaderName_;
  mutable std::shared_ptr<Shader> shader_;  // found on first use
  mutable bool shaderFound_ = false;        // shader_ came from an engine's library
  int renderQueue_ = kDefaultRenderQueue;
  ShaderValues values_;
  std::set<std::string, std::less<>> keywords_;
  uint64_t version_ = 0;
};

}  // namespace engine

namespace engine::reflect {
class Value;
template <class T, class Enable>
struct ValueConvert;
// A material as a template declares it (see Renderer.h), or a material by handle.
template <>
struct ValueConvert<std::shared_ptr<Material>, void> {
  static bool To(const Value& v, std::shared_ptr<Material>& out, std::string& error);
  static Value From(const std::shared_ptr<Material>& material);
};
}  // namespace engine::reflect
