#pragma once
// A framebuffer to draw into: a colour texture of a format, and a depth (and stencil)
// buffer when asked for. The screen is one (the renderer's back buffer), and so is every
// render texture. Its colour texture can be sampled like any texture, rows from the
// bottom as the engine counts them.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Color.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GlObjects.h"

namespace engine::gl {

struct GlInfo;

class GlTarget {
 public:
  // A target of a size and format; depthBits 0 makes none. A format the context cannot
  // draw into (half floats without the extension) falls back to 8 bits a channel.
  static Result<GlTarget> Create(int width, int height, int depthBits, RenderTextureFormat format, const GlInfo& info);
  GlTarget() = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool HasDepth() const { return bool(depth_); }
  GLuint Framebuffer() const { return fbo_.Get(); }
  GLuint ColorTexture() const { return color_.Get(); }
  explicit operator bool() const { return bool(fbo_); }

  // The colour image as 8-bit RGBA, rows from the bottom (a GL read, waits for drawing).
  std::vector<Color32> ReadPixels() const;
  // One pixel, for tests and probes.
  Color32 ReadPixel(int x, int y) const;

 private:
  int width_ = 0, height_ = 0;
  GlFramebuffer fbo_;
  GlTexture color_;
  GlRenderbuffer depth_;
};

}  // namespace engine::gl
