/*
 * Converts float colours to bytes, blends them, reduces them to one brightness value and prints
 * them. Colours are passed by value, so no call changes its inputs.
 */
#include "engine/math/Color.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine {

Color32 Color32::From(Color c) {
  // NaN reads as 0: lround has no answer for it.
  auto byte = [](float v) { return std::isnan(v) ? uint8_t(0) : uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  // Alpha is converted like the others: 0.5 becomes 127.5 and rounds away from zero to 128, and
  // 1.5 is clamped to 255.
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Color Color::Lerp(Color from, Color to, float t) { return LerpUnclamped(from, to, math::Clamp01(t)); }

Color Color::LerpUnclamped(Color from, Color to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

float Color::MaxColorComponent() const { return std::max({r, g, b}); }
float Color::Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
std::string Color::ToString() const { return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", r, g, b, a); }

}  // namespace engine
