#pragma once
// The current engine's shaders by name, and the global shader values. It starts with the
// engine's own shaders (BuiltinShaders.cpp: the standard and unlit ones, and the game's
// tank, unit, track, glow, prison-light and colour-grading shaders with the properties
// their materials set); Add puts more in, or replaces one of a name.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderValues.h"

namespace engine {

class ShaderLibrary final : public EngineSystem {
 public:
  explicit ShaderLibrary(Engine&);

  static ShaderLibrary& Current();
  // The current engine's library; null without an engine.
  static ShaderLibrary* TryCurrent();

  // The shader of a name; null when there is none.
  Shader* Find(std::string_view name) const;
  // The shader of a name, or a shader of that name that is not supported (made once per
  // name): what a material naming it uses.
  std::shared_ptr<Shader> ForMaterial(std::string_view name);
  // Adds a shader, replacing one of the same name.
  void Add(std::shared_ptr<Shader> shader);
  std::vector<std::string> Names() const;

  ShaderValues& Globals() { return globals_; }

 private:
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders_;
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> unknown_;
  ShaderValues globals_;
};

// The engine's own shaders.
std::vector<std::shared_ptr<Shader>> BuiltinShaders();

}  // namespace engine
