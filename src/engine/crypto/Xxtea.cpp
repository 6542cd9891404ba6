/*
 * Packs byte strings into 32-bit words, mixes the words in place under a four-word key, and packs
 * them back. Encrypt appends the plain length before mixing; Decrypt undoes the mixing and uses
 * that last word to decide how many bytes to return. DecryptWords mirrors EncryptWords with the
 * same round count and the reverse order, so a change to one needs the matching change in the
 * other.
 */
#include "engine/crypto/Xxtea.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::Xxtea {

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

using Key = std::array<uint32_t, 4>;

// Little-endian words; on little-endian hosts (all the host runs on) a plain copy.
std::vector<uint32_t> ToWords(std::string_view bytes, bool appendLength) {
  // Rounds up to whole words: 5 bytes give n = 2, and the three spare bytes stay zero.
  const size_t n = (bytes.size() + 3) / 4;
  std::vector<uint32_t> words(n + (appendLength ? 1 : 0), 0);
  if constexpr (std::endian::native == std::endian::little) {
    // min(): never past the words, and the compiler can see so.
    std::memcpy(words.data(), bytes.data(), std::min(bytes.size(), words.size() * sizeof(uint32_t)));
  } else {
    for (size_t i = 0; i < bytes.size(); ++i) {
      words[i / 4] |= uint32_t(uint8_t(bytes[i])) << (8 * (i % 4));
    }
  }
  if (appendLength) words[n] = uint32_t(bytes.size());
  return words;
}

std::string ToBytes(const std::vector<uint32_t>& words, size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::string(reinterpret_cast<const char*>(words.data()), count);
  }
  std::string out(count, '\0');
  for (size_t i = 0; i < count; ++i) out[i] = char(uint8_t(words[i / 4] >> (8 * (i % 4))));
  return out;
}

Key MakeKey(std::string_view key) {
  std::string padded(key.substr(0, 16));
  padded.resize(16, '\0');
  std::vector<uint32_t> w = ToWords(padded, false);
  return {w[0], w[1], w[2], w[3]};
}

inline uint32_t Mx(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const Key& k) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void EncryptWords(std::vector<uint32_t>& v, const Key& k) {
  const size_t n = v.size();
  if (n < 2) return;
  // Short inputs get more rounds: n = 2 gives 6 + 26 = 32, while more than 52 words give 6.
  uint32_t rounds = uint32_t(6 + 52 / n);
  uint32_t sum = 0;
  uint32_t z = v[n - 1];
  uint32_t y;
  while (rounds-- > 0) {
    sum += kDelta;
    const uint32_t e = (sum >> 2) & 3;
    size_t p = 0;
    for (; p < n - 1; ++p) {
      y = v[p + 1];
      z = v[p] += Mx(sum, y, z, p, e, k);
    }
    y = v[0];
    z = v[n - 1] += Mx(sum, y, z, p, e, k);
  }
}

void DecryptWords(std::vector<uint32_t>& v, const Key& k) {
  const size_t n = v.size();
  if (n < 2) return;
  uint32_t rounds = uint32_t(6 + 52 / n);
  // The sum that encryption ended on; unsigned wraparound makes the product equal the repeated
  // additions.
  uint32_t sum = rounds * kDelta;
  uint32_t y = v[0];
  uint32_t z;
  while (rounds-- > 0) {
    const uint32_t e = (sum >> 2) & 3;
    size_t p = n - 1;
    for (; p > 0; --p) {
      // Going downwards, v[p - 1] still holds the value that encryption used for v[p], and y the
      // neighbour already restored.
      z = v[p - 1];
      y = v[p] -= Mx(sum, y, z, p, e, k);
    }
    z = v[n - 1];
    y = v[0] -= Mx(sum, y, z, p, e, k);
    sum -= kDelta;
  }
}

}  // namespace

std::string Encrypt(std::string_view plain, std::string_view key) {
  if (plain.empty()) return {};
  std::vector<uint32_t> v = ToWords(plain, true);
  EncryptWords(v, MakeKey(key));
  return ToBytes(v, v.size() * 4);
}

std::optional<std::string> Decrypt(std::string_view cipher, std::string_view key) {
  if (cipher.empty()) return std::string{};
  std::vector<uint32_t> v = ToWords(cipher, false);
  DecryptWords(v, MakeKey(key));
  const int64_t n = 4 * (int64_t(v.size()) - 1);
  const int64_t m = v.back();
  // n is the room before the length word, and padding adds at most 3 bytes. A 5-byte plain text
  // gives 3 words, so n is 8 and lengths 5 to 8 pass.
  if (m < n - 3 || m > n) return std::nullopt;
  return ToBytes(v, size_t(m));
}

}  // namespace engine::Xxtea
