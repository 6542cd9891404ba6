// Textures with pixels: size limits for what scripts and bundles ask for, the row order,
// volume textures for lookup tables, and script-made textures kept until destroyed.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/assets/RuntimeAssets.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Texture3D.h"
#include "support/ScriptFixture.h"

using namespace engine;

namespace {

// Only the tests that run scripts or need an engine use this fixture; the size and file checks
// below are plain tests.
class Textures : public testsupport::ScriptTest {};

TEST(TextureSize, SidesAndPixelCountsAreLimited) {
  // columns: width, height, depth, accepted, part of the reason
  struct Row {
    // Sides are 64 bits wide so that 1 << 40 arrives whole. Cut to 32 bits it would be 0 and would
    // fail for the wrong reason.
    int64_t w, h, d;
    bool ok;
    const char* why;
  } rows[] = {
      {1, 1, 1, true, ""},
      {4096, 4096, 1, true, ""},
      {8192, 2048, 1, true, ""},
      {8192, 2049, 1, false, "has more than 16777216 pixels"},
      {8193, 1, 1, false, "larger than 8192 a side"},
      {0, 16, 1, false, "a 0 x 16 texture has no pixels"},
      {-5, 16, 1, false, "no pixels"},
      {int64_t(1) << 40, 1, 1, false, "larger than 8192"},
      {256, 256, 256, true, ""},
      {256, 256, 257, false, "a 256 x 256 x 257 texture has more than 16777216 texels"},
  };
  // The rows sit on both sides of the limits: 8192 x 2048 is exactly 16777216 and passes, while
  // one more row makes 16785408 and fails. 256 x 256 x 256 is the same count reached with depth.
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.w << " x " << r.h << " x " << r.d);
    Status s = Texture::CheckTextureSize(r.w, r.h, r.d);
    EXPECT_EQ(s.Ok(), r.ok);
    EXPECT_NE(s.Error().find(r.why), std::string::npos) << s.Error();
  }
}

// The checksum PNG puts after each chunk, worked out one bit at a time. 0u - (c & 1u) is all ones
// when the low bit is set and zero otherwise, so the polynomial is mixed in without a branch.
uint32_t Crc32(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// A PNG file whose header claims the given size, with an empty image after it: what a
// hostile bundle could hold to make the decoder allocate a huge image.
std::string PngClaiming(uint32_t width, uint32_t height) {
  // PNG stores its integers with the highest byte first, whatever the machine's own order.
  auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  // The argument must start with the four-letter chunk type. The length leaves those letters out
  // but the checksum covers them: IHDR is passed as 17 bytes and is written with length 13.
  auto chunk = [&](const std::string& typeAndData) {
    return be32(uint32_t(typeAndData.size() - 4)) + typeAndData + be32(Crc32(typeAndData));
  };
  // The byte counts are given because a string made from a bare literal would end at its first
  // zero byte.
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         chunk("IHDR" + be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5)) + chunk("IDAT") +
         chunk("IEND");
}

TEST(TextureFiles, AHugeImageIsRefusedBeforeItsPixelsAreMade) {
  // Each side is within 8192, so only the pixel count, 67108864, can refuse it. The error speaks
  // of the size and not of the empty image data, which shows that the size is checked first.
  Result<std::shared_ptr<Texture2D>> big = Texture2D::FromPng("UI/Huge.png", PngClaiming(8192, 8192));
  ASSERT_FALSE(big);
  EXPECT_NE(big.Error().find("the image cannot be used: a 8192 x 8192 texture has more than 16777216 pixels"), std::string::npos)
      << big.Error();
}

// PNG keeps its top row first, so writing and reading must each turn the rows over. If just one of
// them did, the red pixel would come back in row 2.
TEST(TextureFiles, RowZeroIsTheBottomRowOfTheImage) {
  Texture2D t(2, 3, "Strip");
  t.SetPixel32(0, 0, {255, 0, 0, 255});  // bottom left
  t.SetPixel32(1, 2, {0, 0, 255, 255});  // top right
  std::optional<std::string> png = t.EncodePng();
  ASSERT_TRUE(png);
  Result<std::shared_ptr<Texture2D>> back = Texture2D::FromPng("Strip.png", *png);
  ASSERT_TRUE(back) << back.Error();
  EXPECT_EQ((*back)->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ((*back)->GetPixel32(1, 2), (Color32{0, 0, 255, 255}));
  // The first pixel in memory is the bottom-left one, as the renderer uploads it.
  EXPECT_EQ((*back)->Pixels()[0], (Color32{255, 0, 0, 255}));
}

TEST_F(Textures, ScriptsMakeTexturesOfCheckedSizesAndKeepThemUntilDestroyed) {
  // tex is a global so that the later chunks can reach it. The green of 0.5 is kept in 8 bits as
  // 128, hence 128 / 255 when read back.
  Run(R"lua(
    tex = Engine.Texture2D(4, 2)
    tex:SetPixel(1, 0, Engine.Color(1, 0.5, 0, 1))
    tex:SetPixel(9, 9, Engine.Color(1, 1, 1, 1))   -- outside: ignored
    local p = tex:GetPixel(1, 0)
    assert(p.r == 1 and math.abs(p.g - 128 / 255) < 1e-6 and p.a == 1)
    assert(tex:GetPixel(-1, 0) == Engine.Color(0, 0, 0, 0))
    local all = tex:GetPixels()
    assert(all.Count == 8)
    tex:Apply()
  )lua");
  EXPECT_NE(Fails("Engine.Texture2D(9000, 4)").find("Texture2D(9000, 4): a 9000 x 4 texture is larger than 8192 a side"),
            std::string::npos);
  EXPECT_NE(Fails("Engine.Texture2D(0, 4)").find("has no pixels"), std::string::npos);
  EXPECT_NE(Fails("tex:SetPixels({Engine.Color(1, 1, 1, 1)})").find("SetPixels: 1 colours for the 8 pixels of a 4 x 2 texture"),
            std::string::npos);
  EXPECT_EQ(E().System<RuntimeAssets>().Count(), 1u) << "the failed ones made nothing";
  Step(3);
  EXPECT_EQ(Eval<int>("tex.width"), 4);
  Run("Engine.Object.Destroy(tex)");
  Step();
  EXPECT_EQ(E().System<RuntimeAssets>().Count(), 0u);
  EXPECT_TRUE(Eval<bool>("Engine.Object.IsNull(tex)"));
}

TEST_F(Textures, AVolumeIndexesItsTexelsByXThenYThenZ) {
  auto made = Texture3D::Create(2, 3, 4, "Lut");
  ASSERT_TRUE(made);
  Texture3D& lut = **made;
  std::vector<Color> colors(2 * 3 * 4);
  // The index is x + y * width + z * width * height: 1 + 4 + 18 = 23, the last of the 24 texels.
  colors[1 + 2 * 2 + 3 * 2 * 3] = Color(0, 0, 1, 1);  // texel (1, 2, 3)
  ASSERT_TRUE(lut.SetPixels(colors));
  const uint64_t before = lut.UpdateCount();
  lut.Apply();
  EXPECT_EQ(lut.UpdateCount(), before + 1);
  EXPECT_EQ(lut.GetPixel32(1, 2, 3), (Color32{0, 0, 255, 255}));
  // Each axis is checked by itself. As a bare index, 2 would have landed on texel (0, 1, 0).
  EXPECT_EQ(lut.GetPixel32(2, 0, 0), Color32{}) << "outside";
  // The array must hold a colour for each of the 24 texels, so five are refused.
  EXPECT_FALSE(lut.SetPixels(std::vector<Color>(5)));
  EXPECT_FALSE(Texture3D::Create(257, 1, 1));
  EXPECT_NE(Fails("Engine.Texture3D(16, 16, 300)").find("Texture3D(16, 16, 300): a 16 x 16 x 300 texture is larger than 256 a side"),
            std::string::npos);
  Run(R"lua(
    local lut = Engine.Texture3D(16, 16, 16)
    lut.wrapMode = Engine.TextureWrapMode.Clamp
    assert(lut.depth == 16 and lut.wrapMode == Engine.TextureWrapMode.Clamp)
  )lua");
}

}  // namespace
