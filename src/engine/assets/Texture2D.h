#pragma once
// A texture with its pixels: RGBA, 8 bits per channel, rows from the bottom (row 0 is the
// bottom row, as scripts count and as the renderer uploads). Bundles store textures as
// PNG files; decoding refuses files that are not PNG, are damaged, or are larger than
// Texture::CheckTextureSize allows. Scripts make textures of a checked size too.
// Changed pixels reach the renderer at Apply. Destroying it (unloading its bundle with
// its loaded objects, or Object.Destroy) drops the pixels.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace engine {

class Texture2D final : public Texture {
  SCRIPT_CLASS(Texture2D)

 public:
  // A texture of the given size, all pixels transparent black. For sizes the host chose;
  // a size from a script or a file goes through Create.
  Texture2D(int width, int height, std::string name = {});
  // A texture of a checked size; a failure saying why the size cannot be used.
  static Result<std::shared_ptr<Texture2D>> Create(int64_t width, int64_t height, std::string name = {});
  std::string_view TypeName() const override { return "Texture2D"; }

  // Decodes a PNG file stored under `path`; a failure when it cannot be used.
  static Result<std::shared_ptr<Texture2D>> FromPng(const std::string& path, std::string_view png);
  // The pixels as a PNG file; nothing once destroyed.
  std::optional<std::string> EncodePng() const;

  // Rows from the bottom; empty once destroyed.
  std::span<const Color32> Pixels() const { return pixels_; }
  // Out of range coordinates read transparent black and write nothing.
  Color32 GetPixel32(int x, int y) const;
  void SetPixel32(int x, int y, Color32 c);
  Color GetPixel(int x, int y) const {
    HOTFIX(GetPixel, x, y);
    return GetPixel32(x, y).ToColor();
  }
  void SetPixel(int x, int y, Color c) {
    HOTFIX(SetPixel, x, y, c);
    SetPixel32(x, y, Color32::From(c));
  }
  // Every pixel, rows from the bottom.
  std::vector<Color> GetPixels() const;
  // Replaces every pixel; a failure (nothing changed) unless there is one colour per pixel.
  Status SetPixels(const std::vector<Color>& colors);
  // Hands the changed pixels to the renderer.
  void Apply() {
    HOTFIX(Apply);
    IncrementUpdateCount();
  }

 private:
  void OnDestroyRequested() override { std::vector<Color32>().swap(pixels_); }
  std::vector<Color32> pixels_;
};

}  // namespace engine
