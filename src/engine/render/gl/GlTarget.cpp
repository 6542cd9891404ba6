/*
 * Makes framebuffers with a colour texture and an optional depth-stencil buffer, and reads their
 * pixels back. Create checks the size, picks a format the context can draw into, attaches the
 * parts and returns a target when GL reports it complete. Create ends with framebuffer 0 bound,
 * while the read methods leave their own framebuffer bound, so a caller that goes on drawing must
 * bind its target again.
 */
#include "engine/render/gl/GlTarget.h"

#include <fmt/format.h>

#include "engine/render/gl/GlDevice.h"

namespace engine::gl {

namespace {

struct Format {
  GLenum internal, format, type;
};

// The format is resolved first, then checked against what the context can draw into. ARGBHalf
// without half-float support becomes RGBA8, and RHalf becomes R8, which keeps its single channel.
Format ColorFormat(RenderTextureFormat f, const GlInfo& info) {
  const Format rgba8{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
  switch (RenderTexture::Resolve(f)) {
    case RenderTextureFormat::ARGBHalf:
      return info.colorBufferHalfFloat ? Format{GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT} : rgba8;
    case RenderTextureFormat::ARGBFloat:
      return info.colorBufferFloat ? Format{GL_RGBA32F, GL_RGBA, GL_FLOAT} : rgba8;
    case RenderTextureFormat::RHalf:
      return info.colorBufferHalfFloat ? Format{GL_R16F, GL_RED, GL_HALF_FLOAT} : Format{GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case RenderTextureFormat::R8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case RenderTextureFormat::RGB565: return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    default: return rgba8;  // ARGB32, and Depth, whose colour is not read
  }
}

}  // namespace

Result<GlTarget> GlTarget::Create(int width, int height, int depthBits, RenderTextureFormat format, const GlInfo& info) {
  // Sizes run from 1 to maxTextureSize on both sides, and the test comes before any GL object is
  // made.
  if (width < 1 || height < 1 || width > info.maxTextureSize || height > info.maxTextureSize) {
    return Status::Fail(fmt::format("a {} x {} render target is beyond what the GPU takes ({} a side)", width, height,
                                    info.maxTextureSize));
  }
  GlTarget t;
  t.width_ = width;
  t.height_ = height;
  const Format f = ColorFormat(format, info);
  t.color_ = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, t.color_.Get());
  // The null pointer reserves storage without filling it, so the contents are undefined until
  // something clears or draws.
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.internal), width, height, 0, f.format, f.type, nullptr);
  // GL's default minifying filter expects mipmaps. With level 0 alone the texture would be
  // incomplete and could not be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.fbo_ = MakeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo_.Get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color_.Get(), 0);
  // A Depth target gets the buffer even when depthBits is 0.
  if (depthBits > 0 || format == RenderTextureFormat::Depth) {
    t.depth_ = MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth_.Get());
    // 24 bits of depth and 8 of stencil: at least what any request of 8 to 32 bits needs
    // of a depth test, and one format every ES 3 context draws into.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth_.Get());
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Unbinding comes before the status is judged, so the failure returns below leave the same
  // bindings as success.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    return Status::Fail(fmt::format("a {} x {} render target is incomplete (status 0x{:x})", width, height, status));
  }
  if (Status e = CheckGlError("making a render target"); !e) return e;
  return t;
}

std::vector<Color32> GlTarget::ReadPixels() const {
  // Pixel (x, y) ends up at index y * width + x, with y counted from the bottom row.
  std::vector<Color32> out(size_t(width_) * size_t(height_));
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.Get());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

// A position outside the target gives a default Color32 and touches no GL state.
Color32 GlTarget::ReadPixel(int x, int y) const {
  Color32 c{};
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return c;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.Get());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
  return c;
}

}  // namespace engine::gl
