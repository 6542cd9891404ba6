// Text layout through FreeType: glyphs in the atlas, widths that grow with the text, rich
// text's colours, sizes and bold face, lines, and fonts that cannot be opened.

#include <gtest/gtest.h>

#include "engine/render/text/Fonts.h"
#include "support/EngineFixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Fonts;

using TextTest = testsupport::EngineTest;

TEST_F(TextTest, GlyphsLandInTheAtlasAndTextGrowsWithItsLetters) {
  Fonts& fonts = E().System<Fonts>();
  engine::TextLayout hi = fonts.Layout("Hi", 24, Color::White(), false);
  engine::TextLayout hello = fonts.Layout("Hello there", 24, Color::White(), false);
  ASSERT_EQ(hi.glyphs.size(), 2u);
  EXPECT_EQ(hello.glyphs.size(), 10u);  // the space has no quad
  EXPECT_GT(hello.size.x, hi.size.x * 3);
  EXPECT_NEAR(hi.size.y, 24 * 1.2f, 0.5f);
  // The quad's atlas rectangle holds the glyph's coverage.
  const engine::Rect uv = hi.glyphs[0].uv;
  const auto& atlas = *fonts.Atlas();
  int covered = 0;
  for (int y = int(uv.y * Fonts::kAtlasSide); y < int((uv.y + uv.height) * Fonts::kAtlasSide); ++y) {
    for (int x = int(uv.x * Fonts::kAtlasSide); x < int((uv.x + uv.width) * Fonts::kAtlasSide); ++x) covered += atlas.GetPixel32(x, y).a > 128;
  }
  EXPECT_GT(covered, 20);
  EXPECT_GT(atlas.UpdateCount(), 0u) << "the atlas tells the renderer to upload it";
}

TEST_F(TextTest, RichTextColoursSizesBoldAndLines) {
  Fonts& fonts = E().System<Fonts>();
  engine::TextLayout t = fonts.Layout("a<color=#ff0000>b<size=48>c</size></color><color=green>d</color><i>e", 20, Color::White(), true);
  // a b c d, then "<i>" stays text: < i > e
  ASSERT_EQ(t.glyphs.size(), 8u);
  EXPECT_EQ(t.glyphs[0].color, (Color32{255, 255, 255, 255}));
  EXPECT_EQ(t.glyphs[1].color, (Color32{255, 0, 0, 255}));
  EXPECT_EQ(t.glyphs[2].color, (Color32{255, 0, 0, 255}));
  EXPECT_GT(t.glyphs[2].rect.height, t.glyphs[1].rect.height * 1.8f) << "c is 48 pixels";
  EXPECT_EQ(t.glyphs[3].color, (Color32{0, 255, 0, 255}));
  // Bold is wider than regular.
  const float regular = fonts.Layout("mmmm", 20, Color::White(), true).size.x;
  const float bold = fonts.Layout("<b>mmmm</b>", 20, Color::White(), true).size.x;
  EXPECT_GT(bold, regular);
  // Without rich text, tags are letters; lines stack downwards.
  EXPECT_EQ(fonts.Layout("<b>x</b>", 20, Color::White(), false).glyphs.size(), 8u);
  engine::TextLayout two = fonts.Layout("x\ny", 20, Color::White(), false);
  EXPECT_EQ(two.lines, 2);
  EXPECT_LT(two.glyphs[1].rect.y, two.glyphs[0].rect.y - 15);
}

TEST_F(TextTest, AFontThatCannotBeOpenedIsLoggedAndLaysOutNothing) {
  testsupport::LogCapture log;
  E().MutableSettings().Set("fonts.regular", (dir_.Path() / "missing.ttf").string());
  E().MutableSettings().Set("fonts.bold", (dir_.Path() / "missing-bold.ttf").string());
  engine::TextLayout t = E().System<Fonts>().Layout("<b>bold</b> plain", 20, Color::White(), true);
  EXPECT_TRUE(t.glyphs.empty());
  EXPECT_TRUE(log.Contains("missing.ttf")) << "names the file";
  EXPECT_TRUE(log.Contains("fonts.regular")) << "names the setting";
}

}  // namespace
