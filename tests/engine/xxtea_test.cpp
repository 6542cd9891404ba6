#include <gtest/gtest.h>

#include "engine/crypto/Xxtea.h"

namespace {

std::string FromHex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

std::string ToHex(std::string_view bytes) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(d[c >> 4]);
    out.push_back(d[c & 15]);
  }
  return out;
}

// Known answers computed by tests/engine/data/xxtea_vectors.py, a separate transcription
// of the published reference routine (it also reproduces the quoted all-zero block
// answer ab043705808c5d57). Columns: key, plain text, cipher text (hex).
struct Vector {
  const char* key;
  const char* plain;
  const char* cipher;
};
const Vector kVectors[] = {
    {"ironvale-key1", "a", "68f985ac902078df"},
    {"ironvale-key1", "print('hello')", "ae3f4eb09a407f7fb36c473c3b6e1f0221479db1"},
    {"0123456789abc", "return { speed = 12.5, name = \"tank\" }\n",
     "ccc877971b5a18bcc58337aee3587970d7d99cf8be1904000ed07447acd46d428562069d1c04803522902143"},
    {"", "abcd", "74c68be25517af4b"},                                              // key padded
    {"a much longer key than sixteen bytes", "12345678", "4905874d4050801eb5bb756d"}, // key cut
};

TEST(Xxtea, KnownAnswersBothWays) {
  for (const Vector& v : kVectors) {
    EXPECT_EQ(ToHex(engine::Xxtea::Encrypt(v.plain, v.key)), v.cipher) << v.plain;
    auto plain = engine::Xxtea::Decrypt(FromHex(v.cipher), v.key);
    ASSERT_TRUE(plain) << v.plain;
    EXPECT_EQ(*plain, v.plain);
  }
}

TEST(Xxtea, EmptyInputStaysEmpty) {
  EXPECT_EQ(engine::Xxtea::Encrypt("", "k"), "");
  EXPECT_EQ(engine::Xxtea::Decrypt("", "k"), std::string{});
}

TEST(Xxtea, BinaryDataOfEveryLengthRoundTrips) {
  std::string data;
  for (int n = 0; n < 70; ++n) {
    auto back = engine::Xxtea::Decrypt(engine::Xxtea::Encrypt(data, "0123456789abc"), "0123456789abc");
    ASSERT_TRUE(back) << n;
    EXPECT_EQ(*back, data) << n;
    data.push_back(char(n * 37));
  }
}

// A length word that does not fit the data gives nothing, never a partial module.
TEST(Xxtea, LengthWordThatDoesNotFitGivesNothing) {
  const std::string cipher = FromHex(kVectors[2].cipher);
  EXPECT_FALSE(engine::Xxtea::Decrypt(cipher, "0123456789abd")) << "wrong key";
  EXPECT_FALSE(engine::Xxtea::Decrypt(cipher.substr(0, cipher.size() - 4), kVectors[2].key)) << "cut short";
  std::string flipped = cipher;
  flipped[3] ^= 1;
  EXPECT_FALSE(engine::Xxtea::Decrypt(flipped, kVectors[2].key)) << "one bit changed";
  // The quoted all-zero block decrypts to two zero words: a length of 0 with 4 data bytes.
  EXPECT_FALSE(engine::Xxtea::Decrypt(FromHex("ab043705808c5d57"), std::string(16, '\0')));
}

}  // namespace
