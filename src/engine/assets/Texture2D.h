#pragma once
// A texture with its pixels: RGBA, 8 bits per channel, rows from the top. Bundles store
// textures as PNG files; decoding refuses files that are not PNG, are damaged, or are
// larger than kMaxTextureSide on a side. Destroying it (unloading its bundle with its
// loaded objects) drops the pixels.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/render/Texture.h"

namespace engine {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(Color32, Color32) = default;
};

class Texture2D final : public Texture {
 public:
  static constexpr int kMaxTextureSide = 8192;

  // A texture of the given size, all pixels transparent black.
  Texture2D(int width, int height, std::string name = {});
  std::string_view TypeName() const override { return "Texture2D"; }

  // Decodes a PNG file stored under `path`; a failure when it cannot be used.
  static Result<std::shared_ptr<Texture2D>> FromPng(const std::string& path, std::string_view png);
  // The pixels as a PNG file; nothing once destroyed.
  std::optional<std::string> EncodePng() const;

  std::span<const Color32> Pixels() const { return pixels_; }
  // Out of range coordinates read transparent black and write nothing.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);

 private:
  void OnDestroyRequested() override { std::vector<Color32>().swap(pixels_); }
  std::vector<Color32> pixels_;
};

}  // namespace engine
