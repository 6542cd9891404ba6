#pragma once
// Colours from text: hexadecimal AARRGGBB / RRGGBB, and the HTML notation.

#include <optional>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/reflect/Script.h"

namespace core {

class ColorUtil {
  SCRIPT_CLASS(ColorUtil)

 public:
  // Trimmed text shorter than 6 characters: opaque black. Otherwise every "#" is
  // removed, 6 characters get "FF" (opaque) in front, and the first 8 are read as
  // alpha, red, green, blue bytes. Nothing when the text is not hexadecimal or is 7
  // characters long after removing "#".
  static std::optional<engine::Color> ToColor(std::string_view colorName);

  // "#RGB", "#RRGGBB", "#RGBA", "#RRGGBBAA" or a colour name ("red", "teal", ...; any
  // letter case). (0, 0, 0, 0) when it cannot be parsed.
  static engine::Color TryParseHtmlString(std::string_view htmlColor);
};

}  // namespace core
