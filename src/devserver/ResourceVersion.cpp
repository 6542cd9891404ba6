/*
 * Reads, prints and raises three-part version numbers. Parse and Next work on a local copy, so a
 * failure yields nothing rather than a half-filled version.
 */
#include "devserver/ResourceVersion.h"

#include <charconv>
#include <limits>

#include <fmt/format.h>

namespace devserver {

std::optional<ResourceVersion> ResourceVersion::Parse(std::string_view text) {
  const char* ws = " \t\r\n\v\f";
  const size_t b = text.find_first_not_of(ws);
  if (b == std::string_view::npos) return std::nullopt;
  text = text.substr(b, text.find_last_not_of(ws) - b + 1);
  ResourceVersion v;
  int32_t* parts[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    const size_t dot = text.find('.');
    const std::string_view piece = i < 2 ? text.substr(0, dot) : text;
    if ((i < 2 && dot == std::string_view::npos) || piece.empty()) return std::nullopt;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), *parts[i]);
    // from_chars accepts a minus sign, hence the separate test for negatives; a number too large
    // for 32 bits is reported through ec.
    if (ec != std::errc{} || end != piece.data() + piece.size() || *parts[i] < 0) return std::nullopt;
    if (i < 2) text.remove_prefix(dot + 1);
  }
  return v;
}

std::string ResourceVersion::ToString() const { return fmt::format("{}.{}.{}", major, minor, patch); }

std::optional<ResourceVersion> ResourceVersion::Next() const {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  ResourceVersion n = *this;
  for (int32_t* part : {&n.patch, &n.minor, &n.major}) {
    if (*part < kMax) {
      ++*part;
      return n;
    }
    *part = 0;
  }
  return std::nullopt;
}

}  // namespace devserver
