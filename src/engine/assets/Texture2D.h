#pragma once
// A texture: RGBA pixels, 8 bits per channel, rows from the top. Bundles store textures
// as PNG files; decoding refuses files that are not PNG, are damaged, or are larger than
// kMaxTextureSide on a side.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(Color32, Color32) = default;
};

class Texture2D final : public Asset {
 public:
  static constexpr int kMaxTextureSide = 8192;

  // A texture of the given size, all pixels transparent black.
  Texture2D(int width, int height, std::string path = {});

  // Decodes a PNG file; null with `error` set when it cannot be used.
  static std::shared_ptr<Texture2D> FromPng(std::string path, std::string_view png, std::string& error);
  // The pixels as a PNG file; nothing for an unloaded texture.
  std::optional<std::string> EncodePng() const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::span<const Color32> Pixels() const { return pixels_; }
  // Out of range coordinates read transparent black and write nothing.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);

 private:
  void ReleaseData() override { std::vector<Color32>().swap(pixels_); }
  int width_;
  int height_;
  std::vector<Color32> pixels_;
};

}  // namespace engine
