#pragma once
// Owners of OpenGL object names: each deletes its name when it goes, and moves but does
// not copy, so that a GL object lives exactly as long as the C++ object that made it.
// They must go while their context is current (the device outlives them).

#include <utility>

#include "engine/render/gl/Gl.h"

namespace engine::gl {

template <void (*Delete)(GLuint)>
class GlName {
 public:
  GlName() = default;
  explicit GlName(GLuint name) : name_(name) {}
  ~GlName() { Reset(); }
  GlName(GlName&& o) noexcept : name_(std::exchange(o.name_, 0)) {}
  GlName& operator=(GlName&& o) noexcept {
    if (this != &o) {
      Reset();
      name_ = std::exchange(o.name_, 0);
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;

  GLuint Get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  void Reset() {
    if (name_) Delete(name_);
    name_ = 0;
  }

 private:
  GLuint name_ = 0;
};

namespace detail {
inline void DeleteBuffer(GLuint n) { glDeleteBuffers(1, &n); }
inline void DeleteTexture(GLuint n) { glDeleteTextures(1, &n); }
inline void DeleteFramebuffer(GLuint n) { glDeleteFramebuffers(1, &n); }
inline void DeleteRenderbuffer(GLuint n) { glDeleteRenderbuffers(1, &n); }
inline void DeleteVertexArray(GLuint n) { glDeleteVertexArrays(1, &n); }
inline void DeleteQuery(GLuint n) { glDeleteQueries(1, &n); }
inline void DeleteProgram(GLuint n) { glDeleteProgram(n); }
inline void DeleteShader(GLuint n) { glDeleteShader(n); }
}  // namespace detail

using GlBuffer = GlName<detail::DeleteBuffer>;
using GlTexture = GlName<detail::DeleteTexture>;
using GlFramebuffer = GlName<detail::DeleteFramebuffer>;
using GlRenderbuffer = GlName<detail::DeleteRenderbuffer>;
using GlVertexArray = GlName<detail::DeleteVertexArray>;
using GlQuery = GlName<detail::DeleteQuery>;
using GlProgramName = GlName<detail::DeleteProgram>;
using GlShaderName = GlName<detail::DeleteShader>;

inline GlBuffer MakeBuffer() {
  GLuint n = 0;
  glGenBuffers(1, &n);
  return GlBuffer(n);
}
inline GlTexture MakeTexture() {
  GLuint n = 0;
  glGenTextures(1, &n);
  return GlTexture(n);
}
inline GlFramebuffer MakeFramebuffer() {
  GLuint n = 0;
  glGenFramebuffers(1, &n);
  return GlFramebuffer(n);
}
inline GlRenderbuffer MakeRenderbuffer() {
  GLuint n = 0;
  glGenRenderbuffers(1, &n);
  return GlRenderbuffer(n);
}
inline GlVertexArray MakeVertexArray() {
  GLuint n = 0;
  glGenVertexArrays(1, &n);
  return GlVertexArray(n);
}
inline GlQuery MakeQuery() {
  GLuint n = 0;
  glGenQueries(1, &n);
  return GlQuery(n);
}

}  // namespace engine::gl
