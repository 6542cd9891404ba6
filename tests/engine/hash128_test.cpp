/*
 * Checks the 128-bit hash against known answers, and that its text form of 32 hex digits reads
 * back in either letter case.
 */
#include <gtest/gtest.h>

#include "engine/crypto/Hash128.h"

namespace {

// BLAKE2b-512 answers of RFC 7693 (and any BLAKE2b implementation), first 16 bytes.
TEST(Hash128, IsTheStartOfBlake2b512) {
  EXPECT_EQ(engine::Hash128::Of("abc").ToString(), "ba80a53f981c4d0d6a2797b69f12f6e9");
  EXPECT_EQ(engine::Hash128::Of("").ToString(), "786a02f742015903c6c6fd852552d272");
}

TEST(Hash128, ParsesWhatItWritesAndRefusesOtherText) {
  engine::Hash128 h = engine::Hash128::Of("bundle bytes");
  EXPECT_EQ(engine::Hash128::Parse(h.ToString()), h);
  std::string upper = h.ToString();
  for (char& c : upper) c = char(std::toupper(c));
  EXPECT_EQ(engine::Hash128::Parse(upper), h);
  // Dropping one digit leaves 31, a wrong length; the next case keeps 32 characters but starts
  // with two that are not hex.
  EXPECT_FALSE(engine::Hash128::Parse(h.ToString().substr(1)));
  EXPECT_FALSE(engine::Hash128::Parse("zz" + h.ToString().substr(2)));
  EXPECT_TRUE(engine::Hash128{}.IsZero());
  EXPECT_FALSE(h.IsZero());
}

}  // namespace
