#pragma once
// A material: a shader name and named properties (floats, colours, vectors, texture
// names), stored in a bundle as JSON:
//
//   { "shader": "Custom/Dissolve", "renderQueue": 3000,
//     "floats": { "_Cutoff": 0.5 }, "colors": { "_Color": [1, 0.5, 0, 1] },
//     "vectors": { "_Offset": [0, 1, 0, 0] }, "textures": { "_MainTex": "Tanks/Body.png" } }
//
// Renderers copy a material to get their own instance (Clone). A property that was
// never set reads as its type's default.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/math/Math.h"

namespace engine {

class Material final : public Asset {
 public:
  explicit Material(std::string shader = {}, std::string path = {});

  // Decodes the JSON form; null with `error` set when it does not have that shape.
  static std::shared_ptr<Material> FromJson(std::string path, const nlohmann::json& doc, std::string& error);
  std::shared_ptr<Material> Clone() const;

  const std::string& ShaderName() const { return shader_; }
  void SetShaderName(std::string shader) { shader_ = std::move(shader); }
  int RenderQueue() const { return renderQueue_; }  // -1: the shader's own
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  bool HasProperty(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  Vector4 GetColor(std::string_view name) const;
  void SetColor(std::string_view name, Vector4 value);
  Vector4 GetVector(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 value);
  std::string GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, std::string texturePath);

 private:
  void ReleaseData() override;
  std::string shader_;
  int renderQueue_ = -1;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vector4, std::less<>> colors_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, std::string, std::less<>> textures_;
};

}  // namespace engine
