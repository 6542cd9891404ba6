#include "engine/assets/Texture2D.h"

#include <fmt/format.h>
#include <png.h>

#include "engine/assets/Asset.h"

namespace engine {

static_assert(sizeof(Color32) == 4, "pixels are packed RGBA bytes");

Texture2D::Texture2D(int width, int height, std::string name)
    : Texture(std::move(name), width < 0 ? 0 : width, height < 0 ? 0 : height),
      pixels_(size_t(Width()) * size_t(Height())) {}

Result<std::shared_ptr<Texture2D>> Texture2D::FromPng(const std::string& path, std::string_view png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    Status failed = Status::Fail(fmt::format("not a readable PNG file ({})", image.message));
    png_image_free(&image);
    return failed;
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxTextureSide || image.height > kMaxTextureSide) {
    Status failed = Status::Fail(fmt::format("a {}x{} image is outside the supported sizes (1 to {} a side)", image.width,
                                             image.height, kMaxTextureSide));
    png_image_free(&image);
    return failed;
  }
  image.format = PNG_FORMAT_RGBA;
  auto texture = std::make_shared<Texture2D>(int(image.width), int(image.height), AssetNameOfPath(path));
  if (!png_image_finish_read(&image, nullptr, texture->pixels_.data(), 0, nullptr)) {
    Status failed = Status::Fail(fmt::format("damaged PNG file ({})", image.message));
    png_image_free(&image);
    return failed;
  }
  return texture;
}

std::optional<std::string> Texture2D::EncodePng() const {
  if (IsDestroying() || pixels_.empty()) return std::nullopt;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(Width());
  image.height = png_uint_32(Height());
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels_.data(), 0, nullptr)) return std::nullopt;
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels_.data(), 0, nullptr)) return std::nullopt;
  out.resize(size);
  return out;
}

Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height() || pixels_.empty()) return {};
  return pixels_[size_t(y) * size_t(Width()) + size_t(x)];
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height() || pixels_.empty()) return;
  pixels_[size_t(y) * size_t(Width()) + size_t(x)] = c;
}

}  // namespace engine
