/*
 * Parses colour text in two ways that share the trimming, the hex digits and the scaling to 0..1.
 * ToColor expects alpha first and returns an empty optional for bad digits; TryParseHtmlString
 * expects alpha last, also knows colour names, and returns the clear colour on failure. Text with
 * alpha therefore can't be swapped between the two.
 */
#include "core/ColorUtil.h"

#include <array>
#include <cctype>
#include <string>

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace core {

namespace {

// Returns -1 for a character that is not a hex digit; callers must test for it before doing
// arithmetic with the value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<int> HexByte(char hi, char lo) {
  int h = HexDigit(hi), l = HexDigit(lo);
  if (h < 0 || l < 0) return std::nullopt;
  return h * 16 + l;
}

// Returns a view into the caller's text, with no copy. The casts are needed because std::isspace
// is undefined for negative char values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Red sits in the top byte and alpha in the lowest: 0xFFA500FF is red 255, green 165, blue 0,
// alpha 255.
struct Named {
  std::string_view name;
  uint32_t rgba;
};

// The usual HTML colour names, with the common extras.
constexpr std::array<Named, 24> kNamed{{
    {"aqua", 0x00FFFFFF},    {"black", 0x000000FF},   {"blue", 0x0000FFFF},      {"brown", 0xA52A2AFF},
    {"cyan", 0x00FFFFFF},    {"darkblue", 0x0000A0FF}, {"fuchsia", 0xFF00FFFF},  {"gray", 0x808080FF},
    {"green", 0x008000FF},   {"grey", 0x808080FF},    {"lightblue", 0xADD8E6FF}, {"lime", 0x00FF00FF},
    {"magenta", 0xFF00FFFF}, {"maroon", 0x800000FF},  {"navy", 0x000080FF},      {"olive", 0x808000FF},
    {"orange", 0xFFA500FF},  {"purple", 0x800080FF},  {"red", 0xFF0000FF},       {"silver", 0xC0C0C0FF},
    {"teal", 0x008080FF},    {"white", 0xFFFFFFFF},   {"yellow", 0xFFFF00FF},    {"transparent", 0x00000000},
}};

engine::Color FromBytes(int r, int g, int b, int a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

}  // namespace

std::optional<engine::Color> ColorUtil::ToColor(std::string_view colorName) {
  HOTFIX_STATIC(ToColor, colorName);
  std::string_view trimmed = Trim(colorName);
  // The length is taken with any "#" still in place, so "#FFF" counts as 4 and gives opaque black,
  // while "#12345" gets past this test and fails below with its 5 digits.
  if (trimmed.size() < 6) return engine::Color(0, 0, 0, 1);
  std::string hex;
  for (char c : trimmed) {
    if (c != '#') hex += c;
  }
  // Six digits carry no alpha, so an opaque one is put in front: "FF8000" becomes "FFFF8000",
  // which is red 255, green 128, blue 0.
  if (hex.size() == 6) hex = "FF" + hex;
  if (hex.size() < 8) return std::nullopt;  // 7 characters, or fewer once the "#"s went
  int bytes[4];
  // Only the first eight characters are read; anything after them is ignored.
  for (int i = 0; i < 4; ++i) {
    std::optional<int> b = HexByte(hex[size_t(2 * i)], hex[size_t(2 * i + 1)]);
    if (!b) return std::nullopt;
    bytes[i] = *b;
  }
  // The text holds alpha first, while FromBytes takes it last.
  return FromBytes(bytes[1], bytes[2], bytes[3], bytes[0]);
}

engine::Color ColorUtil::TryParseHtmlString(std::string_view htmlColor) {
  HOTFIX_STATIC(TryParseHtmlString, htmlColor);
  std::string_view s = Trim(htmlColor);
  if (!s.empty() && s.front() == '#') {
    s.remove_prefix(1);
    // Alpha starts at 255, so the forms with three or six digits come out opaque.
    int v[4] = {0, 0, 0, 255};
    if (s.size() == 3 || s.size() == 4) {
      for (size_t i = 0; i < s.size(); ++i) {
        int d = HexDigit(s[i]);
        if (d < 0) return engine::Color::Clear();
        // Multiplying by 17 doubles the digit, as the short form means: 8 becomes 0x88 = 136 and F
        // becomes 255.
        v[i] = d * 17;
      }
    } else if (s.size() == 6 || s.size() == 8) {
      for (size_t i = 0; i < s.size() / 2; ++i) {
        std::optional<int> b = HexByte(s[2 * i], s[2 * i + 1]);
        if (!b) return engine::Color::Clear();
        v[i] = *b;
      }
    } else {
      return engine::Color::Clear();
    }
    return FromBytes(v[0], v[1], v[2], v[3]);
  }
  // The table's names are in lower case, so the text is lowered first and "Red" matches "red".
  std::string lower(s);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const Named& n : kNamed) {
    if (n.name == lower) {
      return FromBytes(int(n.rgba >> 24), int(n.rgba >> 16 & 0xFF), int(n.rgba >> 8 & 0xFF), int(n.rgba & 0xFF));
    }
  }
  // An unknown name gives the same result as "transparent", so a caller cannot tell the two apart
  // from the colour alone.
  return engine::Color::Clear();
}

void ColorUtil::Bind(engine::reflect::ClassBuilder<ColorUtil>& c) {
  c.Doc("Colours from hexadecimal and HTML text.");
  c.Static("ToColor", &ColorUtil::ToColor)
      .Params({"colorName"})
      .Doc("AARRGGBB or RRGGBB (\"#\"s ignored); opaque black for text shorter than 6; nil when not hexadecimal");
  c.Static("TryParseHtmlString", &ColorUtil::TryParseHtmlString)
      .Params({"htmlColor"})
      .Doc("#RGB, #RRGGBB, #RGBA, #RRGGBBAA or a colour name; (0, 0, 0, 0) when it cannot be parsed");
}

}  // namespace core
