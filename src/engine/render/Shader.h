#pragma once
// A shader as the engine knows it: its name (what materials and scripts look it up by),
// the properties it reads with their kinds and defaults, its number of passes and its
// render queue. The renderer keys its shader programs by these names; a material reads a
// property it does not set from the shader's default.
//
// Shaders live in the current engine's shader library (ShaderLibrary). Find answers the
// library's shader of a name, or nothing. A material that names a shader the library
// does not have (an asset made for another build) still has a shader of that name, one
// that is not supported: it declares nothing and draws nothing.
//
// Global values (SetGlobalFloat and the rest) are what the renderer gives a shader for a
// name its material does not set (a material's own reads see only the material and its
// shader's defaults); they belong to the current engine too.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class ShaderPropertyType { Color, Vector, Float, Range, Texture };

// One property a shader reads. Plain data; not seen by scripts as such.
struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
  Vector4 defaultValue{0.0f};  // x for floats; the colour or vector otherwise
  Vector2 range{0.0f, 1.0f};   // the limits of a Range property
  TextureDimension dimension = TextureDimension::Tex2D;  // of a Texture property
  std::string defaultTexture = "white";  // what the renderer binds for an unset texture

  static ShaderProperty Float(std::string name, float value);
  static ShaderProperty Range(std::string name, float value, float min, float max);
  static ShaderProperty ColorValue(std::string name, Color value);
  static ShaderProperty VectorValue(std::string name, Vector4 value);
  static ShaderProperty Tex(std::string name, std::string defaultTexture = "white",
                            TextureDimension dimension = TextureDimension::Tex2D);

  bool IsFloat() const { return type == ShaderPropertyType::Float || type == ShaderPropertyType::Range; }
  bool IsVector() const { return type == ShaderPropertyType::Color || type == ShaderPropertyType::Vector; }
};

class Shader final : public Object, public std::enable_shared_from_this<Shader> {
  SCRIPT_CLASS(Shader)

 public:
  Shader(std::string name, std::vector<ShaderProperty> properties, int passCount = 1, int renderQueue = 2000,
         bool supported = true);
  std::string_view TypeName() const override { return "Shader"; }

  // The current engine's shader of this name; null when its library has none.
  static Shader* Find(std::string_view name);

  bool IsSupported() const {
    HOTFIX(IsSupported);
    return supported_;
  }
  int PassCount() const {
    HOTFIX(PassCount);
    return passCount_;
  }
  int RenderQueue() const {
    HOTFIX(RenderQueue);
    return renderQueue_;
  }
  int GetPropertyCount() const {
    HOTFIX(GetPropertyCount);
    return int(properties_.size());
  }
  // -1 when the shader has no property of that name.
  int FindPropertyIndex(std::string_view name) const;
  // Empty, and Float, for an index out of range.
  std::string GetPropertyName(int index) const;
  ShaderPropertyType GetPropertyType(int index) const;
  const ShaderProperty* FindProperty(std::string_view name) const;
  const std::vector<ShaderProperty>& Properties() const { return properties_; }

  // The value of one of its tags, empty when it has none. "RenderType" is "Opaque" for the
  // opaque queues (up to 2500) and "Transparent" after them unless declared otherwise. A
  // camera rendered with a replacement shader and a tag draws only the renderers whose
  // shader has the replacement's value of that tag. For the renderer: no hotfix slot.
  std::string_view Tag(std::string_view name) const;
  // Declares a tag (shader declarations only).
  void SetTag(std::string name, std::string value);

  // Values every material sees for the names it does not set.
  static void SetGlobalFloat(std::string_view name, float value);
  static float GetGlobalFloat(std::string_view name);
  static void SetGlobalColor(std::string_view name, Color value);
  static Color GetGlobalColor(std::string_view name);
  static void SetGlobalVector(std::string_view name, Vector4 value);
  static Vector4 GetGlobalVector(std::string_view name);
  static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> value);
  static std::shared_ptr<Texture> GetGlobalTexture(std::string_view name);

 private:
  std::vector<ShaderProperty> properties_;
  std::vector<std::pair<std::string, std::string>> tags_;
  int passCount_;
  int renderQueue_;
  bool supported_;
};

}  // namespace engine
