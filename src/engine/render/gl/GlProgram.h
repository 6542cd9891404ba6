#pragma once
// A linked shader program and what the renderer needs to feed it: its active uniforms with
// their locations and types, samplers with the texture unit each is given.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/GlObjects.h"

namespace engine::gl {

struct GlUniform {
  std::string name;  // without "[0]" for arrays
  GLint location = -1;
  GLenum type = 0;   // GL_FLOAT, GL_FLOAT_VEC4, GL_SAMPLER_2D, ...
  GLint size = 1;    // array length
  int unit = -1;     // samplers: the texture unit
  bool IsSampler() const { return unit >= 0; }
};

class GlProgram {
 public:
  // Compiles and links; a failure holding the compiler's or linker's log, named `what`.
  static Result<std::unique_ptr<GlProgram>> Build(std::string_view what, const std::string& vertexSource,
                                                  const std::string& fragmentSource);

  GLuint Name() const { return program_.Get(); }
  const std::vector<GlUniform>& Uniforms() const { return uniforms_; }
  // -1 when the program has no active uniform of that name.
  GLint Location(std::string_view name) const;

 private:
  GlProgramName program_;
  std::vector<GlUniform> uniforms_;
};

}  // namespace engine::gl
