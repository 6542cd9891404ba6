/*
 * Wraps OpenSSL's EVP_MAC interface. The constructor fetches HMAC, selects SHA-256 and sets the
 * key; each Compute then restarts that same context, feeds it one message and reads out the 32
 * bytes.
 */
#include "net/http/HmacSha256.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cassert>

namespace net::http {

HmacSha256::HmacSha256(std::string_view key) {
  mac_ = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  assert(mac_ && "the cryptographic library has no HMAC");
  ctx_ = EVP_MAC_CTX_new(mac_);
  char digest[] = "SHA256";
  // The length 0 tells OpenSSL to measure the digest name itself.
  OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
  // A non-null pointer even for an empty key: a null key means "keep the previous one".
  static const unsigned char kNoKey = 0;
  const auto* bytes = key.empty() ? &kNoKey : reinterpret_cast<const unsigned char*>(key.data());
  [[maybe_unused]] int ok = EVP_MAC_init(ctx_, bytes, key.size(), params);
  assert(ok == 1 && "HMAC-SHA256 could not be keyed");
}

HmacSha256::~HmacSha256() {
  EVP_MAC_CTX_free(ctx_);
  EVP_MAC_free(mac_);
}

// Although const, this changes the state behind ctx_, so two threads must not compute on one
// object at the same time.
HmacSha256::Digest HmacSha256::Compute(std::string_view message) const {
  Digest out{};
  // Restarts with the key already set.
  EVP_MAC_init(ctx_, nullptr, 0, nullptr);
  EVP_MAC_update(ctx_, reinterpret_cast<const unsigned char*>(message.data()), message.size());
  size_t length = 0;
  // Read only by the assert, which vanishes under NDEBUG; the attribute avoids an unused-variable
  // warning there.
  [[maybe_unused]] int ok = EVP_MAC_final(ctx_, out.data(), &length, out.size());
  assert(ok == 1 && length == out.size());
  return out;
}

std::string HmacSha256::ComputeHex(std::string_view message) const { return ToHex(Compute(message)); }

std::string HmacSha256::ToHex(const Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(digest.size() * 2, '0');
  for (size_t i = 0; i < digest.size(); ++i) {
    // High half first: the byte 0xA7 becomes "a7".
    hex[2 * i] = kDigits[digest[i] >> 4];
    hex[2 * i + 1] = kDigits[digest[i] & 0xF];
  }
  return hex;
}

}  // namespace net::http
