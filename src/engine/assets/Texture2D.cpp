/*
 * Stores an image as one flat array of RGBA pixels, bottom row first, and guards the ways in and
 * out of it. Sizes from scripts and files pass CheckTextureSize before the array is allocated, and
 * the pixel accessors check coordinates or counts. Size, count and decoding failures travel as
 * Status or Result and become exceptions in Bind, where the script calls are registered. Setting
 * pixels changes the array alone; Apply is the step that tells the renderer.
 */
#include "engine/assets/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <png.h>

#include "engine/assets/Asset.h"
#include "engine/assets/Png.h"
#include "engine/assets/RuntimeAssets.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

// FromPng lets libpng write its bytes straight into the Color32 array, so padding would misplace
// the pixels.
static_assert(sizeof(Color32) == 4, "pixels are packed RGBA bytes");

// A negative side becomes 0, which leaves the pixel array empty. The array is sized from the base
// class's width and height, which are set before it.
Texture2D::Texture2D(int width, int height, std::string name)
    : Texture(name, width < 0 ? 0 : width, height < 0 ? 0 : height), pixels_(size_t(Width()) * size_t(Height())) {
  HOTFIX_CTOR(width, height, name);
}

Result<std::shared_ptr<Texture2D>> Texture2D::Create(int64_t width, int64_t height, std::string name) {
  // The check sees the 64-bit values; narrowing to int first could turn a huge size into a
  // plausible one.
  if (Status size = CheckTextureSize(width, height); !size) return size;
  return std::make_shared<Texture2D>(int(width), int(height), std::move(name));
}

// PNG rows run from the top; ours from the bottom. A negative row stride makes libpng
// read the rows bottom-up.
Result<std::shared_ptr<Texture2D>> Texture2D::FromPng(const std::string& path, std::string_view png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    Status failed = Status::Fail(fmt::format("not a readable PNG file ({})", image.message));
    png_image_free(&image);
    return failed;
  }
  // The header alone gives the size, so an oversized image is refused before any pixel memory is
  // allocated.
  if (Status size = CheckTextureSize(image.width, image.height); !size) {
    png_image_free(&image);
    return Status::Fail(fmt::format("the image cannot be used: {}", size.Error()));
  }
  image.format = PNG_FORMAT_RGBA;
  auto texture = std::make_shared<Texture2D>(int(image.width), int(image.height), AssetNameOfPath(path));
  // The stride counts components: an image 3 pixels wide has 3 * 4 = 12 a row, so -12 is passed.
  const png_int_32 stride = -png_int_32(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, texture->pixels_.data(), stride, nullptr)) {
    Status failed = Status::Fail(fmt::format("damaged PNG file ({})", image.message));
    png_image_free(&image);
    return failed;
  }
  return texture;
}

std::optional<std::string> Texture2D::EncodePng() const {
  if (IsDestroying() || pixels_.empty()) return std::nullopt;
  return engine::EncodePng(Width(), Height(), pixels_);
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height() || pixels_.empty()) return {};
  // In a texture 4 wide, (2, 1) is element 1 * 4 + 2 = 6.
  return pixels_[size_t(y) * size_t(Width()) + size_t(x)];
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height() || pixels_.empty()) return;
  pixels_[size_t(y) * size_t(Width()) + size_t(x)] = c;
}

std::vector<Color> Texture2D::GetPixels() const {
  HOTFIX(GetPixels);
  std::vector<Color> out;
  out.reserve(pixels_.size());
  for (Color32 p : pixels_) out.push_back(p.ToColor());
  return out;
}

Status Texture2D::SetPixels(const std::vector<Color>& colors) {
  HOTFIX(SetPixels, colors);
  // The transform below writes one pixel per colour without a bound of its own, so the counts must
  // match first. A destroyed texture has no pixels and accepts an empty list alone.
  if (colors.size() != pixels_.size()) {
    return Status::Fail(fmt::format("{} colours for the {} pixels of a {} x {} texture", colors.size(), pixels_.size(),
                                    Width(), Height()));
  }
  std::transform(colors.begin(), colors.end(), pixels_.begin(), &Color32::From);
  return {};
}

void Texture2D::Bind(reflect::ClassBuilder<Texture2D>& c) {
  c.Namespace("Engine").Base<Texture>().Doc(
      "An image with its pixels (RGBA, 8 bits a channel, rows from the bottom); changed pixels reach the renderer at Apply.");
  c.Constructor([](int64_t width, int64_t height) {
     Result<std::shared_ptr<Texture2D>> made = Texture2D::Create(width, height);
     if (!made) throw std::invalid_argument(fmt::format("Texture2D({}, {}): {}", width, height, made.Error()));
     return RuntimeAssets::Keep(*std::move(made));
   })
      .Params({"width", "height"})
      .Doc("a transparent black texture, kept until destroyed; an error for a size outside 1 to MaxSide a side or above MaxPixels");
  c.Method("GetPixel", &Texture2D::GetPixel).Params({"x", "y"}).Doc("y from the bottom; clear (0, 0, 0, 0) outside the texture");
  c.Method("SetPixel", &Texture2D::SetPixel).Params({"x", "y", "color"}).Doc("channels clamped to 0..1; nothing outside the texture");
  c.Method("GetPixels", &Texture2D::GetPixels).Doc("every pixel, rows from the bottom");
  c.Method("SetPixels", [](Texture2D& t, const std::vector<Color>& colors) {
     if (Status set = t.SetPixels(colors); !set) throw std::invalid_argument("SetPixels: " + set.Error());
   }).Params({"colors"}).Doc("one colour per pixel, rows from the bottom; an error for another count");
  c.Method("Apply", &Texture2D::Apply).Doc("hands the changed pixels to the renderer");
}

}  // namespace engine
