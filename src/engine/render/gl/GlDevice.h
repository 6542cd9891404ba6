#pragma once
// The OpenGL ES 3 context that the renderer draws with. It is headless: an EGL context on
// Mesa's surfaceless platform, with no window and no default framebuffer, so everything
// draws into framebuffers the renderer makes (a window, when there is one, shows a copy of
// the screen's). The same context runs on Mesa's software rasteriser on a machine without
// a GPU and on a GPU's driver where there is one.
//
// Create fails, with a message saying what is missing, when no OpenGL ES 3.0 or later
// context can be made; nothing is drawn then. The context is made current on creation
// and whenever MakeCurrent is called; everything runs on the main thread.

#include <memory>
#include <string>

#include "engine/core/Result.h"

namespace engine::gl {

struct GlInfo {
  int major = 0, minor = 0;
  std::string version;   // GL_VERSION
  std::string renderer;  // GL_RENDERER
  std::string shadingLanguage;
  bool timerQuery = false;        // GL_EXT_disjoint_timer_query: GPU time per frame
  bool colorBufferHalfFloat = false;  // half-float render targets
  bool colorBufferFloat = false;      // float render targets
  int maxTextureSize = 0;
  int max3DTextureSize = 0;
};

class GlDevice {
 public:
  // A current context of OpenGL ES 3.0 or later; a failure saying why there is none.
  static Result<std::unique_ptr<GlDevice>> Create();
  ~GlDevice();
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  void MakeCurrent();
  const GlInfo& Info() const { return info_; }
  // "OpenGL ES 3.2 Mesa 22.3.6 on llvmpipe (LLVM 15.0.6, 256 bits)"
  std::string Describe() const;

 private:
  GlDevice() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  GlInfo info_;
};

// The first GL error since the last check, as text naming `where`; success when none.
Status CheckGlError(const char* where);

}  // namespace engine::gl
