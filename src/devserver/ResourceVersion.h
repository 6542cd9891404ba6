#pragma once
// The resource version that a server hands out: three dot-separated whole numbers
// ("1.0.3"), the form the client compares number by number. The served version must
// rise with every new output, so it can be read, compared and raised by one.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

struct ResourceVersion {
  int32_t major = 0, minor = 0, patch = 0;

  // Exactly three non-negative 32-bit numbers, white space around the whole allowed;
  // nothing otherwise.
  static std::optional<ResourceVersion> Parse(std::string_view text);
  std::string ToString() const;
  // The next patch version ("1.0.3" gives "1.0.4"), carrying into the minor and major
  // numbers at the 32-bit limit; nothing past "2147483647.2147483647.2147483647".
  std::optional<ResourceVersion> Next() const;

  auto operator<=>(const ResourceVersion&) const = default;
};

}  // namespace devserver
