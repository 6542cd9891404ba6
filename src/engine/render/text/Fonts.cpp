/*
 * Turns text into textured quads, rasterising glyphs with FreeType as they are first needed.
 * Layout walks the text once, keeping stacks for colour and size, and asks GlyphOf for each
 * character; GlyphOf answers from glyphs_ or renders through the face from FaceOf and packs the
 * bitmap into the shared atlas. Atlas space is only ever handed out, never reclaimed, so uv
 * rectangles given out earlier stay valid. Failures to open a font or load a glyph leave gaps in
 * the output rather than stopping the layout.
 */
#include "engine/render/text/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The next code point of UTF-8 text; a broken sequence reads as U+FFFD, one byte taken.
char32_t NextCodepoint(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that cannot
  // start a sequence.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
    ++i;
    return extra == 0 ? c : 0xFFFD;
  }
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for one, two or three extra bytes. E2
  // 82 AC starts as 2, becomes 0x82 and ends as U+20AC.
  char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
    if ((d >> 6) != 2) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  i += size_t(extra) + 1;
  return cp;
}

bool NamedColor(std::string_view v, Color& out) {
  static const std::pair<const char*, Color> names[] = {
      {"red", Color::Red()},     {"green", Color::Green()},   {"blue", Color::Blue()},  {"white", Color::White()},
      {"black", Color::Black()}, {"yellow", Color::Yellow()}, {"cyan", Color::Cyan()},  {"magenta", Color::Magenta()},
      {"grey", Color::Gray()},   {"gray", Color::Gray()}};
  for (const auto& [name, c] : names) {
    if (v == name) {
      out = c;
      return true;
    }
  }
  // Only "#rrggbb" and "#rrggbbaa" have these lengths; the shorter form leaves alpha at 1.
  // "#ff8000" reads as 255, 128, 0, which is about (1, 0.502, 0). On failure `out` is left
  // untouched.
  if (v.size() != 7 && v.size() != 9) return false;
  if (v[0] != '#') return false;
  float ch[4] = {0, 0, 0, 1};
  for (size_t k = 0; k * 2 + 1 < v.size(); ++k) {
    int value = 0;
    for (size_t j = 1 + k * 2; j < 3 + k * 2; ++j) {
      const char h = v[j];
      const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
      if (d < 0) return false;
      value = value * 16 + d;
    }
    ch[k] = float(value) / 255.0f;
  }
  out = Color(ch[0], ch[1], ch[2], ch[3]);
  return true;
}

}  // namespace

// Owns one FreeType face and remembers the size last set on it, so that runs of glyphs of one size
// do not set it again.
struct Fonts::Face {
  FT_Face face = nullptr;
  int pixelSize = 0;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

Fonts::Fonts(Engine& engine) : engine_(engine) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    Log::Error("text cannot be drawn: FreeType does not start");
  }
  library_ = lib;
  atlas_ = std::make_shared<Texture2D>(kAtlasSide, kAtlasSide, "Font Atlas");
  atlas_->SetFilterMode(FilterMode::Bilinear);
  atlas_->SetWrapMode(TextureWrapMode::Clamp);
}

// The faces must go before the library: FT_Done_FreeType also frees the faces still open in it,
// and a later FT_Done_Face would then touch freed memory.
Fonts::~Fonts() {
  glyphs_.clear();
  regular_.reset();
  bold_.reset();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

Fonts::Face* Fonts::FaceOf(bool bold) {
  std::unique_ptr<Face>& face = bold ? bold_ : regular_;
  bool& tried = bold ? boldTried_ : regularTried_;
  if (!tried && library_) {
    // Marked before the attempt, so a font that fails to open is logged once and not retried for
    // each glyph.
    tried = true;
    const std::string key = bold ? "fonts.bold" : "fonts.regular";
    std::string path;
    try {
      path = engine_.GetSettings().GetPath(key, bold ? kBold : kRegular).string();
    } catch (const SettingsError& e) {
      Log::Error(e.what());
      path = bold ? kBold : kRegular;
    }
    FT_Face f = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &f) != 0) {
      Log::Errorf("the font {} (setting \"{}\") cannot be opened{}", path, key, bold ? "; bold text uses the regular face" : "");
    } else {
      face = std::make_unique<Face>();
      face->face = f;
    }
  }
  // Bold falls back to the regular face; the recursion ends there because the inner call passes
  // false.
  if (!face && bold) return FaceOf(false);
  return face.get();
}

// Returned pointers stay valid as more glyphs are added, since a std::map does not move its
// elements. Failures are not cached and are tried again on the next request. The key keeps the
// bold flag even when bold falls back to the regular face, so such a glyph gets its own atlas
// space.
const Fonts::Glyph* Fonts::GlyphOf(bool bold, char32_t codepoint, int pixelSize) {
  const auto key = std::make_tuple(bold, codepoint, pixelSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  Face* face = FaceOf(bold);
  if (!face) return nullptr;
  if (face->pixelSize != pixelSize) {
    FT_Set_Pixel_Sizes(face->face, 0, FT_UInt(pixelSize));
    face->pixelSize = pixelSize;
  }
  if (FT_Load_Char(face->face, FT_ULong(codepoint), FT_LOAD_RENDER) != 0) return nullptr;
  const FT_GlyphSlot slot = face->face->glyph;
  Glyph g;
  g.width = int(slot->bitmap.width);
  g.height = int(slot->bitmap.rows);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  // FreeType gives the advance in 64ths of a pixel: 640 means 10 pixels.
  g.advance = float(slot->advance.x) / 64.0f;
  if (g.width > 0 && g.height > 0) {
    // Shelves, left to right and upwards, a pixel apart.
    if (shelfX_ + g.width + 1 > kAtlasSide) {
      // A glyph that would cross the right edge opens a new shelf above the tallest glyph of the
      // current one. At shelfX_ 1010, a width of 20 needs 1031 of the 1024 pixels and so moves up.
      shelfX_ = 1;
      shelfY_ += shelfHeight_ + 1;
      shelfHeight_ = 0;
    }
    if (shelfY_ + g.height + 1 > kAtlasSide) {
      // The flag only keeps the message to one line; a shorter glyph may still fit afterwards.
      if (!atlasFull_) Log::Error("the font atlas is full: further glyphs are not drawn");
      atlasFull_ = true;
      return nullptr;
    }
    // Bitmap rows run from the top; the atlas's from the bottom.
    for (int y = 0; y < g.height; ++y) {
      // pitch is the byte step from one row to the next and may differ from the glyph's width.
      const unsigned char* row = slot->bitmap.buffer + ptrdiff_t(y) * slot->bitmap.pitch;
      for (int x = 0; x < g.width; ++x) atlas_->SetPixel32(shelfX_ + x, shelfY_ + g.height - 1 - y, {255, 255, 255, row[x]});
    }
    const float side = float(kAtlasSide);
    g.uv = Rect(float(shelfX_) / side, float(shelfY_) / side, float(g.width) / side, float(g.height) / side);
    shelfX_ += g.width + 1;
    shelfHeight_ = std::max(shelfHeight_, g.height);
    atlas_->Apply();
  }
  // Glyphs without pixels, such as a space, are stored too, because Layout needs their advance.
  return &glyphs_.emplace(key, g).first->second;
}

TextLayout Fonts::Layout(std::string_view text, int pixelSize, Color color, bool rich) {
  TextLayout out;
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  // The bottom entry of each stack is the caller's own value and is never popped, so back() is
  // valid even after stray closing tags.
  std::vector<Color> colors{color};
  std::vector<int> sizes{pixelSize};
  int boldDepth = 0;
  float x = 0, baseline = 0, lineWidth = 0;
  float lineHeight = float(pixelSize) * 1.2f;
  out.lines = 1;
  size_t i = 0;
  while (i < text.size()) {
    if (rich && text[i] == '<') {
      const size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        Color c;
        if (tag == "b") {
          ++boldDepth;
        } else if (tag == "/b") {
          boldDepth = std::max(0, boldDepth - 1);
        } else if (tag.starts_with("color=") && NamedColor(tag.substr(6), c)) {
          colors.push_back(c);
        } else if (tag == "/color") {
          if (colors.size() > 1) colors.pop_back();
        } else if (tag.starts_with("size=")) {
          int n = 0;
          const std::string_view v = tag.substr(5);
          // At most three digits are taken, so n cannot overflow; 999 is then clamped to 256.
          // Anything else leaves the tag to be laid out as text.
          known = !v.empty() && v.size() < 4 && std::all_of(v.begin(), v.end(), [](char d) { return d >= '0' && d <= '9'; });
          if (known) {
            for (char d : v) n = n * 10 + (d - '0');
            sizes.push_back(std::clamp(n, 1, kMaxPixelSize));
          }
        } else if (tag == "/size") {
          if (sizes.size() > 1) sizes.pop_back();
        } else {
          known = false;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    const char32_t cp = NextCodepoint(text, i);
    if (cp == '\n') {
      out.size.x = std::max(out.size.x, lineWidth);
      baseline -= lineHeight;
      x = 0;
      lineWidth = 0;
      ++out.lines;
      continue;
    }
    const int size = sizes.back();
    lineHeight = std::max(lineHeight, float(size) * 1.2f);
    const Glyph* g = GlyphOf(boldDepth > 0, cp, size);
    if (!g) continue;
    if (g->width > 0) {
      // top is the height of the bitmap's upper edge above the baseline, so top - height is its
      // lower edge: a "g" with top 10 and height 14 reaches 4 pixels below the baseline.
      out.glyphs.push_back({Rect(x + float(g->left), baseline + float(g->top - g->height), float(g->width), float(g->height)), g->uv,
                            Color32::From(colors.back())});
    }
    x += g->advance;
    lineWidth = x;
  }
  out.size.x = std::max(out.size.x, lineWidth);
  // The baseline has dropped once per line break, and one more line height covers the last line:
  // two lines at 20 pixels end at baseline -24 and measure 48.
  out.size.y = -baseline + lineHeight;
  return out;
}

}  // namespace engine
