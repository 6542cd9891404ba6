/*
 * Encodes bottom-up pixels as an in-memory PNG through libpng's simplified API.
 */
#include "engine/assets/Png.h"

#include <png.h>

namespace engine {

// A negative row stride makes libpng write the rows bottom-up.
std::optional<std::string> EncodePng(int width, int height, std::span<const Color32> pixels) {
  // Widening before multiplying keeps a size such as 50000 x 50000 from overflowing int.
  if (width < 1 || height < 1 || pixels.size() != size_t(width) * size_t(height)) return std::nullopt;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  const png_int_32 stride = -png_int_32(PNG_IMAGE_ROW_STRIDE(image));
  png_alloc_size_t size = 0;
  // With no buffer, this call only reports the size needed; the second one writes and sets `size`
  // to the bytes used.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), stride, nullptr)) return std::nullopt;
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), stride, nullptr)) return std::nullopt;
  out.resize(size);
  return out;
}

}  // namespace engine
