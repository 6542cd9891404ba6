// The scripts' cipher against a transcription, in this file, of the published block
// routine of the corrected block TEA (Wheeler and Needham, 1998) with the usual byte
// packing; and the packer's real bundles read by the host under the settings' key.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LuaHostFixture.h"
#include "engine/assets/TextAsset.h"
#include "engine/crypto/Xxtea.h"
#include "luahost/Messenger.h"
#include "packer/Packer.h"

using luahost::LuaManager;
using luahost::Messenger;

namespace {

// ---- the reference: the published routine as printed (n > 1 codes, n < -1 decodes),
// with C's precedence in MX kept as it stands; only the opening read of z is kept inside
// the array when decoding ----

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#define MX ((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4) ^ (sum ^ y) + (k[p & 3 ^ e] ^ z))

long btea(uint32_t* v, long n, const uint32_t* k) {
  uint32_t z = v[n > 0 ? n - 1 : -n - 1], y = v[0], sum = 0, e, DELTA = 0x9e3779b9;
  long p, q;
  if (n > 1) {
    q = 6 + 52 / n;
    while (q-- > 0) {
      sum += DELTA;
      e = (sum >> 2) & 3;
      for (p = 0; p < n - 1; p++) y = v[p + 1], z = v[p] += MX;
      y = v[0];
      z = v[n - 1] += MX;
    }
    return 0;
  } else if (n < -1) {
    n = -n;
    q = 6 + 52 / n;
    sum = uint32_t(q) * DELTA;
    while (sum != 0) {
      e = (sum >> 2) & 3;
      for (p = n - 1; p > 0; p--) z = v[p - 1], y = v[p] -= MX;
      z = v[n - 1];
      y = v[0] -= MX;
      sum -= DELTA;
    }
    return 0;
  }
  return 1;
}

#undef MX
#pragma GCC diagnostic pop

// The usual byte packing: little-endian words, the last one zero-padded; the key's bytes
// zero-padded or cut to 16; encryption appends a word holding the plain length.
std::vector<uint32_t> Words(const std::string& bytes) {
  std::vector<uint32_t> w((bytes.size() + 3) / 4, 0);
  for (size_t i = 0; i < bytes.size(); ++i) w[i / 4] |= uint32_t(uint8_t(bytes[i])) << (8 * (i % 4));
  return w;
}

std::string Bytes(const std::vector<uint32_t>& w, size_t count) {
  std::string out(count, '\0');
  for (size_t i = 0; i < count; ++i) out[i] = char(uint8_t(w[i / 4] >> (8 * (i % 4))));
  return out;
}

std::vector<uint32_t> KeyWords(const std::string& key) {
  std::string k = key.substr(0, 16);
  k.resize(16, '\0');
  return Words(k);
}

std::string RefEncrypt(const std::string& plain, const std::string& key) {
  if (plain.empty()) return plain;
  std::vector<uint32_t> v = Words(plain);
  v.push_back(uint32_t(plain.size()));
  btea(v.data(), long(v.size()), KeyWords(key).data());
  return Bytes(v, v.size() * 4);
}

std::optional<std::string> RefDecrypt(const std::string& cipher, const std::string& key) {
  if (cipher.empty()) return cipher;
  std::vector<uint32_t> v = Words(cipher);
  btea(v.data(), -long(v.size()), KeyWords(key).data());
  const int64_t n = 4 * (int64_t(v.size()) - 1), m = v.back();
  if (m < n - 3 || m > n) return std::nullopt;
  return Bytes(v, size_t(m));
}

// Bytes of every value, from a fixed seed.
std::string Noise(size_t size, uint64_t seed) {
  std::string s(size, '\0');
  for (char& c : s) {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    c = char(seed >> 24);
  }
  return s;
}

TEST(ScriptCipher, AgreesWithThePublishedRoutine) {
  // The reference itself: the raw two-word block under the all-zero key gives the answer
  // quoted with the algorithm.
  uint32_t block[2] = {0, 0};
  const uint32_t zero[4] = {0, 0, 0, 0};
  btea(block, 2, zero);
  EXPECT_EQ(Bytes({block[0], block[1]}, 8), std::string("\xab\x04\x37\x05\x80\x8c\x5d\x57", 8));

  // Columns: key, plain length. Lengths around word boundaries, the fewest words (where
  // the round count is largest) and a module of 64 KB; keys empty, of the scripts' 13
  // characters, exactly 16, longer (cut) and beyond ASCII (UTF-8 bytes).
  struct Row {
    std::string key;
    size_t length;
  };
  const Row rows[] = {
      {"Ir0nVale#Tank", 1},     {"Ir0nVale#Tank", 3},   {"Ir0nVale#Tank", 4},      {"Ir0nVale#Tank", 5},
      {"Ir0nVale#Tank", 8},     {"Ir0nVale#Tank", 207}, {"Ir0nVale#Tank", 65536},  {"", 13},
      {"0123456789abcdef", 16}, {"a key that is longer than sixteen bytes", 31}, {"t\xc3\xa4nk-\xe2\x82\xac", 64},
  };
  for (const Row& row : rows) {
    const std::string where = "key '" + row.key + "', " + std::to_string(row.length) + " bytes";
    const std::string plain = Noise(row.length, 0x9E3779B97F4A7C15ull + row.length);
    const std::string cipher = RefEncrypt(plain, row.key);
    ASSERT_EQ(cipher.size(), (row.length + 3) / 4 * 4 + 4) << where;
    EXPECT_EQ(engine::Xxtea::Encrypt(plain, row.key), cipher) << where;
    EXPECT_EQ(engine::Xxtea::Decrypt(cipher, row.key), std::optional<std::string>(plain)) << where;
  }

  // Arbitrary input, of every short length and some longer ones: both give the same, a
  // module or nothing (mostly nothing: the length word rarely fits by chance).
  for (size_t length = 0; length <= 40; length += length < 12 ? 1 : 7) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
      const std::string cipher = length == 4 && seed == 1 ? std::string(4, '\0') : Noise(length, seed);
      EXPECT_EQ(engine::Xxtea::Decrypt(cipher, "Ir0nVale#Tank"), RefDecrypt(cipher, "Ir0nVale#Tank"))
          << length << " bytes, seed " << seed;
    }
  }
}

class PackedScripts : public testsupport::LuaHostTest {};

// The bundle's text assets are the reference's encryption of the sources under the key
// the packer was given, and the host reads them under the setting lua_key: a new key in
// the packer and the settings is all it takes.
TEST_F(PackedScripts, TheHostDecryptsWhatThePackerEncryptedUnderTheSettingsKey) {
  const std::vector<std::pair<std::string, std::string>> sources = {
      {"Lua/Common/Main.lua", "main = 'ran'\n"},
      {"Lua/Deep/Er/Mod.lua", "return { text = '" + std::string(300, 'q') + "' }\n"},
      {"Lua/Tiny.lua", "t=1"},
  };
  const std::string otherKey = "0ther~Key+13c";
  // Columns: the packer's key, the setting lua_key, whether the modules load.
  struct Row {
    std::string packed, setting;
    bool loads;
  };
  const Row rows[] = {{kKey, kKey, true}, {otherKey, otherKey, true}, {otherKey, kKey, false}};
  int n = 0;
  for (const Row& row : rows) {
    const std::string where = "packed with " + row.packed + ", setting " + row.setting;
    if (n > 0) {  // a new engine on the new package
      Restart();
      Messenger::ResetState();
    }
    packer::PackResult packed = packer::Pack({MakeContent("keys" + std::to_string(++n), sources), dir_ / "package", row.packed});
    ASSERT_TRUE(packed.Ok()) << packed.error;
    InitializeManager();
    E().MutableSettings().Set("lua_key", row.setting);
    EXPECT_EQ(LuaManager::luaKey(), row.setting);
    LuaManager::Instance()->Startup();
    LoadScriptsBundle();
    for (const auto& [path, source] : sources) {
      auto asset = std::dynamic_pointer_cast<engine::TextAsset>(Manager().GetAssetCache(path + ".bytes"));
      ASSERT_TRUE(asset) << path;
      EXPECT_EQ(std::string(asset->Text()), RefEncrypt(source, row.packed)) << where << ": " << path;
    }
    ClearErrors();
    Host().OnInit();
    Host().SafeDoString("mod = require('Deep.Er.Mod') require('Tiny')");
    EXPECT_EQ(Eval<bool>("main == 'ran' and #mod.text == 300 and t == 1"), row.loads) << where;
    EXPECT_EQ(Errors().empty(), row.loads) << where;
    if (!row.loads) {
      EXPECT_TRUE(Logged("Decrypt lua script failed : Lua/Common/Main.lua.bytes")) << where;
    }
  }
}

}  // namespace
