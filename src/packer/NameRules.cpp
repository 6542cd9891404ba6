/*
 * Decides whether a name can stand for a bundle or an asset and words the first reason against it.
 * UnsafeNameReason goes over the name twice: by code point, decoded by NextCodePoint, for bad
 * characters, then by segment between slashes.
 */
#include "packer/NameRules.h"

#include <cstdint>

#include <fmt/format.h>

namespace packer {

namespace {

// The code point of the UTF-8 sequence at `s[i]`, advancing `i`; -1 for a malformed,
// overlong or surrogate sequence, or one past U+10FFFF.
int32_t NextCodePoint(std::string_view s, size_t& i) {
  const uint8_t b0 = uint8_t(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // The lead byte gives the length and the top bits, each further byte six more: C3 A9 gives 3,
  // then 3 * 64 + 0x29 = U+00E9.
  size_t length = 0;
  int32_t cp = 0;
  int32_t least = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  if (i + length > s.size()) return -1;
  for (size_t k = 1; k < length; ++k) {
    const uint8_t b = uint8_t(s[i + k]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  // `least` refuses overlong forms: C0 AF would decode to 0x2F, a '/' in disguise.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += length;
  return cp;
}

}  // namespace

std::string UnsafeNameReason(std::string_view name) {
  if (name.empty()) return "it is empty";
  // No step here: NextCodePoint moves i on, except on failure, which returns.
  for (size_t i = 0; i < name.size();) {
    const int32_t cp = NextCodePoint(name, i);
    if (cp < 0) return "it is not valid UTF-8";
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) return fmt::format("it holds the control character U+{:04X}", cp);
    if (cp == '\\') return "it holds '\\'";
    if (cp == ':') return "it holds ':'";
  }
  size_t start = 0;
  while (true) {
    // For "a/" the second round starts at the end of the name and finds an empty segment, so a
    // trailing slash is refused.
    const size_t end = name.find('/', start);
    const std::string_view segment = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (segment.empty()) return "it has an empty segment (a leading, trailing or doubled '/')";
    if (segment.find_first_not_of(". ") == std::string_view::npos) {
      return fmt::format("its segment \"{}\" is made only of dots and spaces", segment);
    }
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
}

}  // namespace packer
