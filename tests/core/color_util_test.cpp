/*
 * Checks two colour parsers against tables of texts: ToColor reads alpha before the colour
 * channels and fails with an empty optional, while TryParseHtmlString reads alpha last and gives
 * transparent black on failure.
 */
#include <gtest/gtest.h>

#include "core/ColorUtil.h"

using core::ColorUtil;
using engine::Color;

namespace {

// Alpha is compared too, since it alone separates opaque black from the (0, 0, 0, 0) of a failed
// parse.
void ExpectColor(Color got, Color want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1e-6f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-6f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-6f) << what;
  EXPECT_NEAR(got.a, want.a, 1e-6f) << what;
}

TEST(ColorUtil, ToColorReadsAlphaRedGreenBlue) {
  // columns: text, colour (nothing when it fails)
  struct Case {
    // An alpha of 80 is 128 of 255, about 0.502. FF00FF00EE is cut to FF00FF00: alpha FF, red 00,
    // green FF, blue 00.
    const char* text;
    std::optional<Color> color;
  } cases[] = {
      {"#FF0000", Color(1, 0, 0, 1)},
      {"80FF0000", Color(1, 0, 0, 128 / 255.0f)},
      {"#80FF0000", Color(1, 0, 0, 128 / 255.0f)},
      {"  00ff00  ", Color(0, 1, 0, 1)},
      {"#F00", Color(0, 0, 0, 1)},            // too short: opaque black
      {"ABCDE", Color(0, 0, 0, 1)},
      {"FF00FF00EE", Color(0, 1, 0, 1)},      // the first 8 characters
      {"#FF00000", std::nullopt},             // 7 characters after removing "#"
      {"GG0000", std::nullopt},               // not hexadecimal
      {"##FF0000", Color(1, 0, 0, 1)},        // every "#" goes
  };
  for (const Case& c : cases) {
    std::optional<Color> got = ColorUtil::ToColor(c.text);
    // A mismatch ends the test here, so whenever got holds a value below, the expected colour does
    // too.
    ASSERT_EQ(got.has_value(), c.color.has_value()) << c.text;
    if (got) ExpectColor(*got, *c.color, c.text);
  }
}

TEST(ColorUtil, TryParseHtmlStringTakesTheHtmlForms) {
  // columns: text, colour ((0, 0, 0, 0) when it cannot be parsed)
  std::pair<const char*, Color> cases[] = {
      {"#F00", Color(1, 0, 0, 1)},
      {"#F008", Color(1, 0, 0, 0x88 / 255.0f)},
      {"#00FF00", Color(0, 1, 0, 1)},
      {"#0000FF80", Color(0, 0, 1, 128 / 255.0f)},
      {"red", Color(1, 0, 0, 1)},
      {"Teal", Color(0, 128 / 255.0f, 128 / 255.0f, 1)},
      {"ORANGE", Color(1, 165 / 255.0f, 0, 1)},
      {"#12345", Color(0, 0, 0, 0)},
      {"#GGG", Color(0, 0, 0, 0)},
      {"FF0000", Color(0, 0, 0, 0)},  // hexadecimal needs its "#"
      {"reddish", Color(0, 0, 0, 0)},
  };
  for (auto& [text, color] : cases) ExpectColor(ColorUtil::TryParseHtmlString(text), color, text);
}

}  // namespace
