/*
 * Checks and compares names byte by byte, folding only ASCII letters, so the results do not depend
 * on the locale.
 */
#include "engine/assets/AssetPaths.h"

namespace engine {

bool IsPlainRelativeName(std::string_view name) {
  if (name.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t end = name.find('/', start);
    std::string_view segment = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // An empty segment covers a leading, doubled or trailing '/': for "ui/" the last substr starts
    // at the end and is empty.
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (char c : segment) {
      // Without the cast, bytes of UTF-8 letters would be negative where char is signed and count
      // as control characters.
      if (c == '\\' || c == ':' || uint8_t(c) < 0x20 || c == 0x7f) return false;
    }
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  // The size test comes first, since the subtraction would wrap for a longer suffix.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace engine
