#pragma once
// HMAC-SHA256 through the cryptographic library's one-shot call, apart from the code
// under test, as 64 lower-case hex digits.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fmt/format.h>

#include <string>

namespace nettest {

inline std::string ReferenceHmacHex(const std::string& key, const std::string& text) {
  unsigned char out[32];
  size_t length = 0;
  EXPECT_NE(EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key.data(), key.size(),
                      reinterpret_cast<const unsigned char*>(text.data()), text.size(), out, sizeof out, &length),
            nullptr);
  std::string hex;
  for (size_t i = 0; i < length; ++i) hex += fmt::format("{:02x}", out[i]);
  return hex;
}

}  // namespace nettest
