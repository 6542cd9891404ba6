#pragma once
// A render texture: an image that cameras, command buffers and video players draw into,
// of a size, a depth buffer (0 for none, else its bits: 8, 16, 24 or 32 are asked for;
// the renderer gives at least as many bits as it can) and a colour format. Headless it
// holds no pixels: the renderer keeps them, and makes them again when UpdateCount moves
// (Create after a size change, Release).
//
// Temporary render targets come from the current engine's pool (RenderTexturePool):
// GetTemporary hands out a free target of the same size, depth and format when there is
// one, else a new one; ReleaseTemporary gives it back for the next request. The pool
// owns them; a temporary left free for a while is dropped.
//
// Sizes from scripts are checked: 1 to Texture::kMaxTextureSide a side, at most
// Texture::kMaxTexturePixels pixels; depths 0 to 32.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/render/Texture.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, Depth, ARGBHalf, RGB565, ARGBFloat, R8, RHalf, Default, DefaultHDR };

class RenderTexture final : public Texture {
  SCRIPT_CLASS(RenderTexture)

 public:
  // A render texture of a checked size and depth; a failure saying why they cannot be used.
  static Result<std::shared_ptr<RenderTexture>> Create(int64_t width, int64_t height, int64_t depth,
                                                       RenderTextureFormat format = RenderTextureFormat::Default,
                                                       std::string name = {});
  // For values the host chose (checked by Create); use Create.
  RenderTexture(int width, int height, int depth, RenderTextureFormat format, std::string name);
  std::string_view TypeName() const override { return "RenderTexture"; }

  // Default is ARGB32 and DefaultHDR is ARGBHalf: a texture reports what it was made as.
  static RenderTextureFormat Resolve(RenderTextureFormat format);

  int DepthBits() const {
    HOTFIX(DepthBits);
    return depth_;
  }
  RenderTextureFormat Format() const {
    HOTFIX(Format);
    return format_;
  }
  // Whether the renderer's image exists: after Create (or first use), until Release.
  bool IsCreated() const {
    HOTFIX(IsCreated);
    return created_;
  }
  bool CreateImage() {
    HOTFIX(CreateImage);
    if (!created_) IncrementUpdateCount();
    created_ = true;
    return true;
  }
  // Drops the renderer's image; it is made again at the next use.
  void Release() {
    HOTFIX(Release);
    if (created_) IncrementUpdateCount();
    created_ = false;
  }
  // Handed out by the pool and not given back yet.
  bool IsTemporaryInUse() const { return temporaryInUse_; }

  // The current engine's pool (see above); GetTemporary fails (nothing made) for a size
  // or depth that cannot be used.
  static Result<RenderTexture*> GetTemporary(int64_t width, int64_t height, int64_t depth = 0,
                                             RenderTextureFormat format = RenderTextureFormat::Default);
  // Gives a temporary back; one that is not a temporary, or was given back already, is
  // logged and left alone.
  static void ReleaseTemporary(RenderTexture* texture);

 private:
  friend class RenderTexturePool;
  int depth_;
  RenderTextureFormat format_;
  bool created_ = false;
  bool temporary_ = false;       // the pool made it
  bool temporaryInUse_ = false;  // handed out
  int64_t freeSinceFrame_ = 0;   // when it was given back
};

}  // namespace engine
