#pragma once
// The engine's text: fonts from font files read by FreeType (the settings' "fonts.regular"
// and "fonts.bold"; by default DejaVu Sans of the Debian package fonts-dejavu-core),
// glyphs rasterised on first use into one atlas texture (white, the coverage as alpha),
// and the layout of a label's text into glyph quads, rich text included:
//   <b> ... </b>            the bold face
//   <color=#rrggbb[aa]> ... </color>, <color=red> (red, green, blue, white, black,
//                           yellow, cyan, magenta, grey)
//   <size=N> ... </size>    N pixels
// A tag that is not one of these is text. Lines break at "\n". One per engine
// (Engine::System<Fonts>()); a font that cannot be opened is logged once and its text
// lays out as nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/EngineSystem.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {

class Engine;

struct GlyphQuad {
  Rect rect;  // in pixels from the text's origin: x right, y up, the first baseline at 0
  Rect uv;    // in the atlas
  Color32 color;
};

struct TextLayout {
  std::vector<GlyphQuad> glyphs;
  Vector2 size{0.0f};   // the extent of its lines: the widest line, and the lines' heights
  int lines = 0;
};

class Fonts final : public EngineSystem {
 public:
  static constexpr int kAtlasSide = 1024;
  static constexpr int kMaxPixelSize = 256;

  explicit Fonts(Engine& engine);
  ~Fonts() override;

  // Lays out `text` at `pixelSize` in `color` (rich text when `rich`).
  TextLayout Layout(std::string_view text, int pixelSize, Color color, bool rich);
  // The atlas the quads' uv rectangles refer to.
  const std::shared_ptr<Texture2D>& Atlas() const { return atlas_; }

 private:
  struct Face;
  struct Glyph {
    Rect uv;
    int width = 0, height = 0, left = 0, top = 0;
    float advance = 0;
  };
  Face* FaceOf(bool bold);
  const Glyph* GlyphOf(bool bold, char32_t codepoint, int pixelSize);

  Engine& engine_;
  void* library_ = nullptr;  // FT_Library
  std::unique_ptr<Face> regular_, bold_;
  bool regularTried_ = false, boldTried_ = false;
  std::shared_ptr<Texture2D> atlas_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  bool atlasFull_ = false;
  std::map<std::tuple<bool, char32_t, int>, Glyph> glyphs_;
};

}  // namespace engine
