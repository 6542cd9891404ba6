#pragma once
// A texture: a named image of a given size. Pixels are kept only by the kinds that need
// them (loaded and script-made images, lookup tables); render targets keep none here, the
// renderer holds theirs. This base is the size, the name, how the image is sampled
// (filtering, wrapping) and an update count that grows whenever the image changes, so a
// renderer uploads a texture again only when its count moved. Shared by the host
// (std::shared_ptr); scripts see it by handle.
//
// Sizes that come from scripts or bundles are checked with CheckTextureSize before
// anything is allocated: a side of 1 to kMaxTextureSide, at most kMaxTexturePixels in all.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Result.h"
#include "engine/hotfix/Hotfix.h"

namespace engine {

enum class TextureDimension { Tex2D, Tex3D };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture : public Object, public std::enable_shared_from_this<Texture> {
  SCRIPT_CLASS(Texture)

 public:
  // The largest side of any texture, and the most pixels (texels, for 3D) of one: a
  // 4096 x 4096 image, 64 MB at four bytes a pixel.
  static constexpr int kMaxTextureSide = 8192;
  static constexpr int64_t kMaxTexturePixels = int64_t(4096) * 4096;

  // A size for a texture; a failure naming the size and the limit it breaks.
  static Status CheckTextureSize(int64_t width, int64_t height, int64_t depth = 1);

  Texture(std::string name, int width, int height);
  std::string_view TypeName() const override { return "Texture"; }
  virtual TextureDimension Dimension() const { return TextureDimension::Tex2D; }

  int Width() const {
    HOTFIX(Width);
    return width_;
  }
  int Height() const {
    HOTFIX(Height);
    return height_;
  }
  FilterMode GetFilterMode() const {
    HOTFIX(GetFilterMode);
    return filterMode_;
  }
  void SetFilterMode(FilterMode mode) {
    HOTFIX(SetFilterMode, mode);
    filterMode_ = mode;
    IncrementUpdateCount();
  }
  TextureWrapMode WrapMode() const {
    HOTFIX(WrapMode);
    return wrapMode_;
  }
  void SetWrapMode(TextureWrapMode mode) {
    HOTFIX(SetWrapMode, mode);
    wrapMode_ = mode;
    IncrementUpdateCount();
  }
  // Grows by one at every change a renderer must upload or show (pixels applied,
  // sampling changed, a render target made again, a video frame drawn into it).
  uint64_t UpdateCount() const { return updateCount_; }
  void IncrementUpdateCount() { ++updateCount_; }

 private:
  int width_;
  int height_;
  FilterMode filterMode_ = FilterMode::Bilinear;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  uint64_t updateCount_ = 0;
};

}  // namespace engine
