#pragma once
// A volume texture: width x height x depth texels of RGBA bytes, for colour lookup tables
// (a colour's red, green and blue pick the texel). Texel (x, y, z) sits at index
// x + y * width + z * width * height. Sizes are checked (Texture::CheckTextureSize, and
// at most kMaxSide a side, what every phone's GPU takes); changed texels reach the
// renderer at Apply. Destroying it drops the texels.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace engine {

class Texture3D final : public Texture {
  SCRIPT_CLASS(Texture3D)

 public:
  static constexpr int kMaxSide = 256;

  // A texture of a checked size, every texel transparent black; a failure saying why the
  // size cannot be used.
  static Result<std::shared_ptr<Texture3D>> Create(int64_t width, int64_t height, int64_t depth, std::string name = {});
  // For sizes the host chose (checked by Create); use Create.
  Texture3D(int width, int height, int depth, std::string name);
  std::string_view TypeName() const override { return "Texture3D"; }
  TextureDimension Dimension() const override { return TextureDimension::Tex3D; }

  int Depth() const {
    HOTFIX(Depth);
    return depth_;
  }
  // Out of range coordinates read transparent black and write nothing.
  Color32 GetPixel32(int x, int y, int z) const;
  void SetPixel32(int x, int y, int z, Color32 c);
  Color GetPixel(int x, int y, int z) const {
    HOTFIX(GetPixel, x, y, z);
    return GetPixel32(x, y, z).ToColor();
  }
  // Every texel in index order; empty once destroyed.
  const std::vector<Color32>& Pixels() const { return texels_; }
  // Replaces every texel, in index order; a failure (nothing changed) unless there is one
  // colour per texel.
  Status SetPixels(const std::vector<Color>& colors);
  Status SetPixels32(std::vector<Color32> texels);
  void Apply() {
    HOTFIX(Apply);
    IncrementUpdateCount();
  }

 private:
  void OnDestroyRequested() override { std::vector<Color32>().swap(texels_); }
  int depth_;
  std::vector<Color32> texels_;
};

}  // namespace engine
