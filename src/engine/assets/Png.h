#pragma once
// PNG files of RGBA images, through libpng. Rows run from the bottom in memory, as the
// engine counts them, and from the top in the file, as every viewer shows them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/math/Color.h"

namespace engine {

// The PNG file of a width x height image (width * height pixels, rows from the bottom);
// nothing when the sizes do not match the pixels or libpng fails.
std::optional<std::string> EncodePng(int width, int height, std::span<const Color32> pixels);

}  // namespace engine
