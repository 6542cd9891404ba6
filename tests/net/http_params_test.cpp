/*
 * Checks the path from a parameter dictionary to its signature in plain C++, with neither a script
 * nor a server. Values turn into text, a collator for a locale orders the keys, the sorted pairs
 * followed by the key form the signed text, and the HMAC makes hex digits of it. The early tests
 * take these steps one by one and the last one joins them. The dictionary's insertion order plays
 * no part in the signature.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net/http/HmacSha256.h"
#include "net/http/HttpSignature.h"
#include "net/http/KeyCollator.h"
#include "net/http/ParamDictionary.h"
#include "support/EngineFixture.h"

using net::http::HmacSha256;
using net::http::KeyCollator;
using net::http::ParamDictionary;
using net::http::ParamText;
using net::http::ParamValue;

namespace {

std::vector<std::string> Keys(const ParamDictionary& d) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : d) keys.push_back(k);
  return keys;
}

TEST(ParamDictionary, KeepsFirstInsertionOrderAndReplacesInPlace) {
  ParamDictionary d;
  d.Set("b", 2);
  d.Set("a", "one");
  d.Set("cmd", "login");
  d.Set("b", true);  // replaced, keeps its place
  EXPECT_EQ(Keys(d), (std::vector<std::string>{"b", "a", "cmd"}));
  EXPECT_EQ(ParamText(*d.Find("b")), "True");
  EXPECT_TRUE(std::holds_alternative<bool>(*d.Find("b"))) << "a bool never turns into an integer";

  EXPECT_TRUE(d.Remove("b"));
  d.Set("b", 3);  // a removed key comes back at the end
  EXPECT_EQ(Keys(d), (std::vector<std::string>{"a", "cmd", "b"}));
  // Removing b moved cmd from index 2 to index 1, so this shows that lookup by key still finds the
  // right entry.
  EXPECT_EQ(ParamText(*d.Find("cmd")), "login");
  EXPECT_EQ(d.Find("none"), nullptr);
}

TEST(ParamDictionary, TextFormOfEveryValueKind) {
  // value: as the scripts hand it over; text: as it is signed and sent
  struct Row {
    ParamValue value;
    std::string text;
  };
  // A double without a fraction loses its point, so 3.0 has the same text as the integer 3. Large
  // and tiny values switch to an exponent with at least two digits, as in 1.5e-07.
  const Row rows[] = {
      {std::string("as is: a=b&c"), "as is: a=b&c"},
      {int64_t(0), "0"},
      {int64_t(-42), "-42"},
      {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
      {0.1, "0.1"},
      {3.0, "3"},
      {-2.5, "-2.5"},
      {1e21, "1e+21"},
      {1.5e-7, "1.5e-07"},
      {1.0 / 3.0, "0.3333333333333333"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {true, "True"},
      {false, "False"},
  };
  for (const Row& row : rows) EXPECT_EQ(ParamText(row.value), row.text);
  // The shortest form reads back to the same value.
  for (double x : {0.1, 1.0 / 3.0, 123456.789e-3, 5e-324}) EXPECT_EQ(std::strtod(ParamText(x).c_str(), nullptr), x);
}

TEST(HmacSha256, MatchesPublishedVectorsAndReusesItsKey) {
  // key, message, digest: RFC 4231 case 2, and the empty key over the empty message
  struct Row {
    std::string key, message, hex;
  };
  const Row rows[] = {
      {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
  };
  for (const Row& row : rows) {
    // One object computes both digests, so anything left over from the first message would change
    // the second.
    HmacSha256 hmac(row.key);
    EXPECT_EQ(hmac.ComputeHex(row.message), row.hex);
    EXPECT_EQ(hmac.ComputeHex(row.message), row.hex) << "a second digest starts afresh";
  }
}

TEST(KeyCollator, CultureAwareOrderDiffersFromByteOrder) {
  // keys: a set of parameter keys; culture: the en-US order; bytes: the byte-wise order
  struct Row {
    std::vector<std::string> keys, culture, bytes;
  };
  // In the culture order letters count before case, so a and A stay together, and lower case only
  // breaks a tie. Digits compare one by one, not as numbers: Level10 precedes level2 because 1 is
  // less than 2. In the byte order the underscore (0x5F) lies between upper and lower case, which
  // gives aB, a_b, ab.
  const Row rows[] = {
      {{"b", "a", "cmd"}, {"a", "b", "cmd"}, {"a", "b", "cmd"}},
      {{"b", "B", "a", "A"}, {"a", "A", "b", "B"}, {"A", "B", "a", "b"}},
      {{"a_b", "ab", "a1", "aB", "_z"}, {"_z", "a_b", "a1", "ab", "aB"}, {"_z", "a1", "aB", "a_b", "ab"}},
      {{"level", "Level10", "level2", "user_id", "userId"},
       {"level", "Level10", "level2", "user_id", "userId"},
       {"Level10", "level", "level2", "userId", "user_id"}},
  };
  KeyCollator order("en-US");
  for (const Row& row : rows) {
    auto culture = row.keys;
    std::sort(culture.begin(), culture.end(), [&](const auto& a, const auto& b) { return order.Less(a, b); });
    EXPECT_EQ(culture, row.culture);
    auto bytes = row.keys;
    std::sort(bytes.begin(), bytes.end());
    EXPECT_EQ(bytes, row.bytes);
  }
}

TEST(KeyCollator, BadLocaleFallsBackWithALoggedError) {
  engine::Log::SetConsoleEcho(false);
  testsupport::LogCapture log;
  // The capture has to exist before this line, since the constructor itself logs the error. The
  // collator must remain usable afterwards.
  KeyCollator order("not a locale!");
  EXPECT_TRUE(log.Contains("http_sign_locale"));
  EXPECT_TRUE(order.Less("a", "b"));
  EXPECT_FALSE(order.Less("b", "a"));
}

TEST(HttpSignature, SignedTextSortsPairsAndAppendsTheKey) {
  ParamDictionary d;
  d.Set("b", 2);
  d.Set("a", 1.5);
  d.Set("cmd", "login");
  KeyCollator order("en-US");
  EXPECT_EQ(net::http::SignedText(d, "KEY", order), "a=1.5&b=2&cmd=loginKEY");
  // With no pairs the text is the key alone, with no separator before it.
  EXPECT_EQ(net::http::SignedText(ParamDictionary{}, "KEY", order), "KEY");
  HmacSha256 hmac("KEY");
  // The key enters twice, in the HMAC object and at the end of the text; both must be the same for
  // the digests to agree.
  EXPECT_EQ(net::http::Sign(d, "KEY", hmac, order), hmac.ComputeHex("a=1.5&b=2&cmd=loginKEY"));
}

}  // namespace
