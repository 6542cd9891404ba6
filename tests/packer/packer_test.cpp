/*
 * Packs a test content folder and checks what lands on disk, mostly by loading the written bundles
 * back through the engine's own classes. PackInto runs the packer and ReadBytes fetches raw files
 * for comparison, so a test can hold the output against the source content or against a second
 * run. Tests that alter content work on a copy in the fixture's temporary folder, which leaves the
 * shared folder at IRONVALE_TEST_CONTENT as it was. Refusals are read from the error text of the
 * result, so the expected fragments must follow the packer's wording.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/TextAsset.h"
#include "engine/crypto/Xxtea.h"
#include "packer/Packer.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// Exactly 13 characters, the length the packer demands of a Lua key. The same constant decrypts
// the module in the first test, so packing and checking cannot drift apart.
constexpr const char* kPackKey = "Ir0nVale#Tank";

// Binary mode keeps line endings and the bytes of bundles as they are. A file that cannot be
// opened gives an empty string, so a caller that must tell missing from empty has to check
// existence itself.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The key defaults to a valid one, so only the test about keys needs to pass it. The braces fill
// the packer's options in the order content, output, key.
packer::PackResult PackInto(const fs::path& content, const fs::path& out, std::string key = kPackKey) {
  return packer::Pack({content, out, std::move(key)});
}

// gtest builds a new fixture object for each test, so no test sees the folder or the output of
// another.
class PackerTest : public ::testing::Test {
 protected:
  PackerTest() { engine::Log::SetConsoleEcho(false); }
  // A copy of the test content that a test may change.
  fs::path CopyContent() {
    // The path is fixed, and a recursive copy without an overwrite option fails on files that
    // already exist. A test that copies more than once must therefore remove the folder in
    // between.
    fs::path content = dir_ / "content";
    fs::copy(IRONVALE_TEST_CONTENT, content, fs::copy_options::recursive);
    return content;
  }
  TempDir dir_;
};

TEST_F(PackerTest, TestContentBecomesTheBundleFolder) {
  packer::PackResult r = PackInto(IRONVALE_TEST_CONTENT, dir_ / "out");
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.assetCount, 10u);
  const fs::path folder = dir_ / "out" / "AssetBundles";
  // The names are compared in sorted order. The bundle with the asset map is among them, while the
  // one that holds the manifest is not: that file is named AssetBundles, like its folder, and is
  // opened separately below.
  EXPECT_EQ(r.bundleNames, (std::vector<std::string>{"assetsmap_bytes.assetbundle", "battle.assetbundle",
                                                     "configs/text.assetbundle", "lua.assetbundle", "ui/atlas.assetbundle",
                                                     "ui/common.assetbundle", "ui/prefabs/view.assetbundle"}));
  for (const std::string& name : r.bundleNames) EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
  for (const char* v : {"app_version.bytes", "res_version.bytes", "channel_name.bytes"}) {
    EXPECT_EQ(ReadBytes(folder / v), ReadBytes(fs::path(IRONVALE_TEST_CONTENT) / v)) << v;
  }

  // The manifest: hashes of the bundle files, declared dependencies.
  auto manifestBundle = engine::AssetBundle::LoadFromFile(folder / "AssetBundles");
  // An assertion rather than an expectation, because the next line dereferences the pointer.
  ASSERT_TRUE(manifestBundle);
  auto manifest = manifestBundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->GetAllAssetBundles(), r.bundleNames);
  for (const std::string& name : r.bundleNames) {
    // The expected hash is taken over the whole file as written, so any change to a bundle after
    // its hash was recorded shows up here.
    EXPECT_EQ(manifest->GetAssetBundleHash(name), engine::Hash128::Of(ReadBytes(folder / name))) << name;
  }
  // Order counts in this comparison: common comes before atlas, which is not alphabetical, so
  // sorting the dependencies would fail the test.
  EXPECT_EQ(manifest->GetDirectDependencies("ui/prefabs/view.assetbundle"),
            (std::vector<std::string>{"ui/common.assetbundle", "ui/atlas.assetbundle"}));

  // The mapping: one line per asset, Lua modules under their stored names.
  auto mapBundle = engine::AssetBundle::LoadFromFile(folder / "assetsmap_bytes.assetbundle");
  auto map = mapBundle->LoadAsset<engine::TextAsset>("Assets/AssetsPackage/AssetsMap.bytes");
  ASSERT_TRUE(map);
  // Lines are ordered by bundle name and then by path, and there are ten of them, matching the
  // asset count above. The source Lua/Common/Main.lua is listed, and later loaded, with .bytes
  // added.
  EXPECT_EQ(map->Text(),
            "battle.assetbundle,Battle/Anim/Tank.controller\n"
            "battle.assetbundle,Battle/Materials/Hull.mat\n"
            "configs/text.assetbundle,Configs/Text/Notice.txt\n"
            "lua.assetbundle,Lua/Common/Main.lua.bytes\n"
            "lua.assetbundle,Lua/GameMain.lua.bytes\n"
            "lua.assetbundle,Lua/Hotfix/HotfixMain.lua.bytes\n"
            "ui/atlas.assetbundle,UI/Atlas/Common.png\n"
            "ui/atlas.assetbundle,UI/Atlas/Common.spriteatlas\n"
            "ui/common.assetbundle,UI/Common/Button.mat\n"
            "ui/prefabs/view.assetbundle,UI/Prefabs/View/UILaunch.prefab\n");

  // Lua modules are encrypted under the key, with the length word decryption expects.
  auto lua = engine::AssetBundle::LoadFromFile(folder / "lua.assetbundle");
  auto main = lua->LoadAsset<engine::TextAsset>("Assets/AssetsPackage/Lua/Common/Main.lua.bytes");
  ASSERT_TRUE(main);
  const std::string source = ReadBytes(fs::path(IRONVALE_TEST_CONTENT) / "AssetsPackage/Lua/Common/Main.lua");
  // The round trip alone would not show that the stored text differs from the source, so both are
  // checked.
  EXPECT_NE(main->Text(), source);
  EXPECT_EQ(engine::Xxtea::Decrypt(main->Text(), kPackKey), source);

  // The size list: every bundle of the manifest in kilobytes, rounded up.
  std::string sizes;
  for (const std::string& name : r.bundleNames) {
    // Adding 1023 before the integer division rounds up: 1024 bytes give 1, 1025 bytes give 2.
    sizes += name + "," + std::to_string((fs::file_size(folder / name) + 1023) / 1024) + "\n";
  }
  EXPECT_EQ(ReadBytes(folder / "assetbundls_size.bytes"), sizes);
}

TEST_F(PackerTest, SameContentGivesTheSameBytes) {
  ASSERT_TRUE(PackInto(IRONVALE_TEST_CONTENT, dir_ / "a").Ok());
  fs::path copy = CopyContent();  // other file times, other folder
  ASSERT_TRUE(PackInto(copy, dir_ / "b").Ok());
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir_ / "a" / "AssetBundles")) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // Taken relative to the output root, the path keeps its AssetBundles part, for example
    // AssetBundles/lua.assetbundle, and can be appended to the other root directly.
    fs::path rel = entry.path().lexically_relative(dir_ / "a");
    EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(dir_ / "b" / rel)) << rel;
  }
  EXPECT_EQ(files, 12u);  // 7 bundles, the manifest, the size list, 3 version files
}

TEST_F(PackerTest, PackingAgainReplacesTheOldOutput) {
  fs::path content = CopyContent();
  ASSERT_TRUE(PackInto(content, dir_ / "out").Ok());
  // With the only asset of configs/text.assetbundle gone, a second run that merely wrote over the
  // old files would leave that bundle behind.
  fs::remove_all(content / "AssetsPackage/Configs");
  ASSERT_TRUE(PackInto(content, dir_ / "out").Ok());
  EXPECT_FALSE(fs::exists(dir_ / "out/AssetBundles/configs/text.assetbundle"));
  // Counts the direct entries of the output folder; the one allowed is AssetBundles itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator{}), 1) << "no staging left";
}

// Columns: how the content is broken, the file the message names, the reason it gives.
TEST_F(PackerTest, BadContentIsRefusedWithFileAndReasonAndOldOutputKept) {
  struct Row {
    const char* what;
    // Runs on a fresh copy just before packing, so each row breaks one thing in otherwise good
    // content.
    std::function<void(const fs::path&)> breakIt;
    const char* file;
    const char* reason;
  } rows[] = {
      {"no asset folder", [](const fs::path& c) { fs::remove_all(c / "AssetsPackage"); }, "AssetsPackage",
       "does not exist"},
      {"unreadable file",
       [](const fs::path& c) { fs::create_symlink(c / "nowhere", c / "AssetsPackage/UI/Common/Gone.mat"); },
       "Gone.mat", "cannot be read"},
      {"two assets, one package path",
       [](const fs::path& c) { std::ofstream(c / "AssetsPackage/Lua/GameMain.lua.bytes") << "x"; },
       "GameMain.lua", "maps to package path Lua/GameMain.lua.bytes"},
      {"package paths differing in case",
       [](const fs::path& c) { std::ofstream(c / "AssetsPackage/UI/Common/button.mat") << "{}"; }, "button.mat",
       "without regard to letter case"},
      {"bundle name leaving the folder",
       [](const fs::path& c) { std::ofstream(c / "bundles.json") << R"({"folders": {"UI/Common": "../common.assetbundle"}})"; },
       "bundles.json", "not a plain relative name"},
      {"absolute bundle name",
       [](const fs::path& c) { std::ofstream(c / "bundles.json") << R"({"folders": {"UI/Common": "/tmp/x.assetbundle"}})"; },
       "bundles.json", "not a plain relative name"},
      {"bundle name taken by the manifest",
       [](const fs::path& c) { std::ofstream(c / "bundles.json") << R"({"folders": {"UI/Common": "AssetBundles"}})"; },
       "bundles.json", "taken by a file"},
      {"dependency on an unknown bundle",
       [](const fs::path& c) { std::ofstream(c / "bundles.json") << R"({"dependencies": {"lua.assetbundle": ["nope.assetbundle"]}})"; },
       "bundles.json", "which no assets go into"},
      {"malformed layout", [](const fs::path& c) { std::ofstream(c / "bundles.json") << "{ nope"; }, "bundles.json",
       "not a JSON object"},
      {"file outside any folder", [](const fs::path& c) { std::ofstream(c / "AssetsPackage/Loose.txt") << "x"; }, "Loose.txt",
       "belongs to no folder"},
      {"comma in a name", [](const fs::path& c) { std::ofstream(c / "AssetsPackage/UI/Common/a,b.txt") << "x"; }, "a,b.txt",
       "cannot hold ','"},
      {"missing version file", [](const fs::path& c) { fs::remove(c / "res_version.bytes"); }, "res_version.bytes",
       "cannot be read"},
      {"Lua module that does not compile, with its line",
       [](const fs::path& c) { std::ofstream(c / "AssetsPackage/Lua/Hotfix/HotfixMain.lua") << "HotfixMain = {}\nfunction HotfixMain.Start()\n  if x then\nend\n"; },
       "Lua/Hotfix/HotfixMain.lua:5:", "'end' expected (to close 'function' at line 2) near <eof>"},
  };
  fs::path out = dir_ / "out";
  // A good pack comes first, so that each refused one has earlier output it could damage.
  ASSERT_TRUE(PackInto(IRONVALE_TEST_CONTENT, out).Ok());
  const std::string manifestBefore = ReadBytes(out / "AssetBundles/AssetBundles");
  for (const Row& r : rows) {
    fs::path content = CopyContent();
    r.breakIt(content);
    packer::PackResult result = PackInto(content, out);
    EXPECT_FALSE(result.Ok()) << r.what;
    EXPECT_NE(result.error.find(r.file), std::string::npos) << r.what << ": " << result.error;
    EXPECT_NE(result.error.find(r.reason), std::string::npos) << r.what << ": " << result.error;
    EXPECT_EQ(ReadBytes(out / "AssetBundles/AssetBundles"), manifestBefore) << r.what;
    // Clears the way for the next CopyContent and keeps one row's damage out of the next.
    fs::remove_all(content);
  }
}

TEST_F(PackerTest, LuaNeedsAThirteenCharacterKeyAndOutputStaysOutsideTheAssets) {
  // The lengths 0, 5 and 14 lie on both sides of the accepted 13.
  for (const char* key : {"", "short", "fourteen-chars", "thirteen\x01char"}) {
    packer::PackResult r = PackInto(IRONVALE_TEST_CONTENT, dir_ / "out", key);
    EXPECT_NE(r.error.find("lua_key"), std::string::npos) << key << ": " << r.error;
  }
  fs::path content = CopyContent();
  // Uses a copy because the output path lies inside the content itself.
  packer::PackResult r = PackInto(content, content / "AssetsPackage/UI/Out");
  EXPECT_NE(r.error.find("cannot lie inside the asset folder"), std::string::npos) << r.error;
  r = PackInto(dir_ / "nowhere", dir_ / "out");
  EXPECT_NE(r.error.find("the content folder does not exist"), std::string::npos) << r.error;
}

}  // namespace
