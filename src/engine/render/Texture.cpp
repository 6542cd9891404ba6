/*
 * Checks texture sizes, and sets up and publishes the base texture. The constructor takes its size
 * as given, so sizes from outside must pass CheckTextureSize first.
 */
#include "engine/render/Texture.h"

#include <fmt/format.h>

#include "engine/reflect/ClassBuilder.h"

namespace engine {

Status Texture::CheckTextureSize(int64_t width, int64_t height, int64_t depth) {
  const bool flat = depth == 1;
  const std::string size = flat ? fmt::format("{} x {}", width, height) : fmt::format("{} x {} x {}", width, height, depth);
  if (width < 1 || height < 1 || depth < 1) return Status::Fail(fmt::format("a {} texture has no pixels", size));
  // The side check must come before the product below, which could otherwise overflow. Both limits
  // are needed: 8192 x 8192 passes this one but has 67108864 pixels, over the 16777216 allowed,
  // while 4096 x 4096 fits exactly.
  if (width > kMaxTextureSide || height > kMaxTextureSide || depth > kMaxTextureSide) {
    return Status::Fail(fmt::format("a {} texture is larger than {} a side", size, kMaxTextureSide));
  }
  // Each factor is at most 8192, so the product fits in 64 bits.
  if (width * height * depth > kMaxTexturePixels) {
    return Status::Fail(fmt::format("a {} texture has more than {} {}", size, kMaxTexturePixels, flat ? "pixels" : "texels"));
  }
  return {};
}

Texture::Texture(std::string name, int width, int height) : Object(name), width_(width), height_(height) {
  HOTFIX_CTOR(name, width, height);
}

void Texture::Bind(reflect::ClassBuilder<Texture>& c) {
  c.Namespace("Engine").Base<Object>().Doc("A named image of a given size; an asset the host owns.");
  c.Constant("MaxSide", kMaxTextureSide);
  c.Constant("MaxPixels", kMaxTexturePixels);
  c.Property("width", &Texture::Width);
  c.Property("height", &Texture::Height);
  c.Property("filterMode", &Texture::GetFilterMode, &Texture::SetFilterMode);
  c.Property("wrapMode", &Texture::WrapMode, &Texture::SetWrapMode);
}

}  // namespace engine
