/*
 * Hashes content through OpenSSL's EVP interface and converts the resulting 16 bytes to and from
 * hexadecimal text, with Parse accepting whatever ToString writes.
 */
#include "engine/crypto/Hash128.h"

#include <cassert>
#include <memory>

#include <openssl/evp.h>

namespace engine {

Hash128 Hash128::Of(std::string_view content) {
  // The deleter frees the context on return; a failed allocation leaves ctx null, which the &&
  // chain tests before any digest call uses it.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  const bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_blake2b512(), nullptr) == 1 &&
                  EVP_DigestUpdate(ctx.get(), content.data(), content.size()) == 1 &&
                  EVP_DigestFinal_ex(ctx.get(), digest, &size) == 1;
  assert(ok && size >= 16 && "the digest library cannot hash");
  (void)ok;
  Hash128 h;
  for (size_t i = 0; i < h.bytes.size(); ++i) h.bytes[i] = digest[i];
  return h;
}

std::optional<Hash128> Hash128::Parse(std::string_view hex) {
  if (hex.size() != 32) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Hash128 h;
  for (size_t i = 0; i < 16; ++i) {
    int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For "a5", hi is 10 and lo is 5, giving 10 * 16 + 5 = 165.
    h.bytes[i] = uint8_t(hi * 16 + lo);
  }
  return h;
}

std::string Hash128::ToString() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s(32, '0');
  for (size_t i = 0; i < 16; ++i) {
    s[2 * i] = kDigits[bytes[i] >> 4];
    // The reverse of Parse: 165 >> 4 is 10 and 165 & 15 is 5, so the byte is written as "a5".
    s[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return s;
}

bool Hash128::IsZero() const {
  for (uint8_t b : bytes) {
    if (b) return false;
  }
  return true;
}

}  // namespace engine
