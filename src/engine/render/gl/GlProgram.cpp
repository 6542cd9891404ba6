/*
 * Compiles a vertex and a fragment shader, links them and lists the program's active uniforms.
 * Build returns at the first stage that fails, with the driver's log in the status. Samplers get
 * their texture units here once, and the renderer later binds textures to those units.
 */
#include "engine/render/gl/GlProgram.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

namespace engine::gl {

namespace {

// The reported length counts the terminating zero and may be 0, so the buffer holds at least one
// character and is then cut at the first zero.
std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(size_t(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
  log.resize(std::strlen(log.c_str()));
  while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) log.pop_back();
  return log;
}

Result<GlShaderName> Compile(std::string_view what, GLenum stage, const std::string& source) {
  // The owner deletes the shader on the failure return as well.
  GlShaderName shader(glCreateShader(stage));
  const char* text = source.c_str();
  const GLint length = GLint(source.size());
  glShaderSource(shader.Get(), 1, &text, &length);
  glCompileShader(shader.Get());
  GLint ok = 0;
  glGetShaderiv(shader.Get(), GL_COMPILE_STATUS, &ok);
  if (!ok) {
    return Status::Fail(fmt::format("{}: the {} stage does not compile (source 2 is the shader's file):\n{}", what,
                                    stage == GL_VERTEX_SHADER ? "vertex" : "fragment", ShaderLog(shader.Get())));
  }
  return shader;
}

// A type not listed here gets no texture unit, so GlUniform::IsSampler() is false for it.
bool IsSamplerType(GLenum t) {
  switch (t) {
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_2D_ARRAY:
      return true;
    default:
      return false;
  }
}

}  // namespace

Result<std::unique_ptr<GlProgram>> GlProgram::Build(std::string_view what, const std::string& vertexSource,
                                                    const std::string& fragmentSource) {
  Result<GlShaderName> vs = Compile(what, GL_VERTEX_SHADER, vertexSource);
  if (!vs) return vs.ToStatus();
  Result<GlShaderName> fs = Compile(what, GL_FRAGMENT_SHADER, fragmentSource);
  if (!fs) return fs.ToStatus();
  auto program = std::unique_ptr<GlProgram>(new GlProgram);
  program->program_ = GlProgramName(glCreateProgram());
  const GLuint p = program->program_.Get();
  glAttachShader(p, vs->Get());
  glAttachShader(p, fs->Get());
  glLinkProgram(p);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(std::max(length, 1)), '\0');
    glGetProgramInfoLog(p, GLsizei(log.size()), nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return Status::Fail(fmt::format("{}: the program does not link:\n{}", what, log));
  }
  // GL keeps a deleted shader alive while it is attached; detaching lets both go when vs and fs
  // are destroyed.
  glDetachShader(p, vs->Get());
  glDetachShader(p, fs->Get());

  GLint count = 0, maxName = 0;
  glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(p, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxName);
  std::string buffer(size_t(std::max(maxName, 1)), '\0');
  int unit = 0;
  // glUniform1i writes to the program in use, so this must come before the loop that sets the
  // sampler units.
  glUseProgram(p);
  for (GLint i = 0; i < count; ++i) {
    GlUniform u;
    GLsizei length = 0;
    glGetActiveUniform(p, GLuint(i), GLsizei(buffer.size()), &length, &u.size, &u.type, buffer.data());
    u.name.assign(buffer.data(), size_t(length));
    // GL reports an array by its first element: "weights[0]" is stored as "weights", the form that
    // Location compares with.
    if (u.name.ends_with("[0]")) u.name.resize(u.name.size() - 3);
    u.location = glGetUniformLocation(p, u.name.c_str());
    if (u.location < 0) continue;  // a member of a uniform block
    if (IsSamplerType(u.type)) {
      // Units count up over samplers alone: a sampler, a float and a second sampler give units 0
      // and 1.
      u.unit = unit++;
      glUniform1i(u.location, u.unit);
    }
    program->uniforms_.push_back(std::move(u));
  }
  glUseProgram(0);
  return program;
}

GLint GlProgram::Location(std::string_view name) const {
  for (const GlUniform& u : uniforms_) {
    if (u.name == name) return u.location;
  }
  return -1;
}

}  // namespace engine::gl
