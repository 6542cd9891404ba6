#pragma once
// HMAC-SHA256 under one key, set once: each digest reuses the keyed state instead of
// hashing the key again. The key is held only inside the cryptographic library's context.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct evp_mac_st;
struct evp_mac_ctx_st;

namespace net::http {

class HmacSha256 {
 public:
  using Digest = std::array<uint8_t, 32>;

  // The key's bytes as given (UTF-8 for text keys); an empty key is a valid key.
  explicit HmacSha256(std::string_view key);
  ~HmacSha256();
  HmacSha256(const HmacSha256&) = delete;
  HmacSha256& operator=(const HmacSha256&) = delete;

  Digest Compute(std::string_view message) const;
  // 64 lower-case hexadecimal digits, two per byte in byte order.
  std::string ComputeHex(std::string_view message) const;

  static std::string ToHex(const Digest& digest);

 private:
  evp_mac_st* mac_ = nullptr;
  evp_mac_ctx_st* ctx_ = nullptr;
};

}  // namespace net::http
