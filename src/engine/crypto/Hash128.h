#pragma once
// A 128-bit content hash: the first 16 bytes of BLAKE2b-512 of the content. Bundle
// manifests carry one per bundle, so that an update can tell changed bundles apart and
// verify what it downloaded. Written as 32 lower-case hexadecimal digits.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Hash128 {
  std::array<uint8_t, 16> bytes{};

  // The hash of `content`.
  static Hash128 Of(std::string_view content);
  // Parses 32 hexadecimal digits (either case); nothing otherwise.
  static std::optional<Hash128> Parse(std::string_view hex);

  std::string ToString() const;
  bool IsZero() const;
  friend bool operator==(const Hash128&, const Hash128&) = default;
};

}  // namespace engine
