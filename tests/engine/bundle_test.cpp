/*
 * Builds asset bundles in memory from path and content pairs, opens them from a file or from a
 * shared byte string, and checks what comes back for each name. A failed load gives an empty
 * result, so the tests tell the causes apart by the captured log. Some tests change the finished
 * bytes at offsets worked out from the zip headers, which reaches the damage checks and the second
 * way of reading an archive. The last two tests use the writer alone, for repeatable output and
 * for refused names.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/AnimatorController.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/render/Material.h"
#include "support/BundleFiles.h"
#include "support/EngineFixture.h"

namespace {

using engine::AssetBundle;
using testsupport::MakeBundle;
using testsupport::MakePng;

class BundleTest : public testsupport::EngineTest {
 protected:
  // Returns the full path inside the test's own folder, ready to hand to LoadFromFile.
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    return dir_.Write(name, bytes);
  }
  // Tests count these entries: adding or removing one changes the 7 they expect. Glow.mat and
  // Common.spriteatlas name their textures by bare file name, so the loader has to look beside the
  // asset itself.
  testsupport::BundleEntries Sample() {
    return {
        {"Assets/AssetsPackage/UI/Text/Hello.txt", "hello, tank"},
        {"Assets/AssetsPackage/UI/Prefabs/Panel.prefab", R"({"name":"Panel","children":[{"name":"Title"}]})"},
        {"Assets/AssetsPackage/UI/Mat/Glow.mat",
         R"({"shader":"Custom/Glow","floats":{"_Power":2.5},"colors":{"_Color":[1,0,0]},"textures":{"_MainTex":"Glow.png"},"keywords":["_EMISSION"]})"},
        {"Assets/AssetsPackage/UI/Mat/Glow.png", MakePng(2, 2, {255, 255, 255, 255})},
        {"Assets/AssetsPackage/UI/Anim/Tank.controller", R"({"parameters":[{"name":"Move","type":"bool"}]})"},
        {"Assets/AssetsPackage/UI/Atlas/Common.png", MakePng(8, 4, {10, 20, 30, 255})},
        {"Assets/AssetsPackage/UI/Atlas/Common.spriteatlas",
         R"({"texture":"Common.png","sprites":[{"name":"dot","rect":[2,1,2,2]}]})"},
    };
  }
  // Constructed after the engine fixture and before the test body, so it sees the messages of the
  // whole test. Tests that count messages per row clear it first.
  testsupport::LogCapture log_;
};

// Columns: the name asked for (in any case), the type it loads as.
TEST_F(BundleTest, LoadsEveryKindByAnyLetterCase) {
  auto bundle = AssetBundle::LoadFromFile(Write("ui.assetbundle", MakeBundle(Sample())));
  ASSERT_TRUE(bundle);
  // One name for each entry of Sample(), the textures used by the material and the atlas included.
  EXPECT_EQ(bundle->GetAllAssetNames().size(), 7u);
  struct Row {
    const char* ask;
    std::string_view type;
  } rows[] = {
      {"assets/assetspackage/ui/text/hello.txt", "TextAsset"},
      {"ASSETS/ASSETSPACKAGE/UI/PREFABS/PANEL.PREFAB", "GameObject"},
      {"Assets/AssetsPackage/UI/Mat/Glow.mat", "Material"},
      {"Assets/AssetsPackage/UI/Anim/tank.controller", "AnimatorController"},
      {"Assets/AssetsPackage/UI/Atlas/Common.PNG", "Texture2D"},
      {"Assets/AssetsPackage/UI/Atlas/common.spriteatlas", "SpriteAtlas"},
  };
  for (const Row& r : rows) {
    EXPECT_TRUE(bundle->Contains(r.ask)) << r.ask;
    auto asset = bundle->LoadAsset(r.ask);
    ASSERT_TRUE(asset) << r.ask;
    EXPECT_EQ(asset->TypeName(), r.type) << r.ask;
  }
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("Assets/AssetsPackage/UI/Text/Hello.txt")->Text(), "hello, tank");
  auto mat = bundle->LoadAsset<engine::Material>("Assets/AssetsPackage/UI/Mat/Glow.mat");
  EXPECT_EQ(mat->ShaderName(), "Custom/Glow");
  EXPECT_FLOAT_EQ(mat->GetFloat("_Power"), 2.5f);
  // The JSON gives three numbers, [1,0,0]; the missing alpha reads as 1.
  EXPECT_EQ(mat->GetColor("_Color"), (engine::Color{1, 0, 0, 1}));
  EXPECT_TRUE(mat->IsKeywordEnabled("_EMISSION"));
  // Compares identity, not content: "Glow.png" in the material must resolve to the entry in the
  // same folder and give the very object that a direct load gives.
  EXPECT_EQ(mat->GetTexture("_MainTex"), bundle->LoadAsset<engine::Texture2D>("Assets/AssetsPackage/UI/Mat/Glow.png"));
  EXPECT_EQ(mat->Name(), "Glow");
  auto atlas = bundle->LoadAsset<engine::SpriteAtlas>("Assets/AssetsPackage/UI/Atlas/Common.spriteatlas");
  // The atlas JSON holds no tag, yet the tag equals the file name without its extension.
  EXPECT_EQ(atlas->Tag(), "Common");
  ASSERT_TRUE(atlas->GetSprite("dot"));
  // The sprite's rect [2,1,2,2] covers x 2 to 3 and y 1 to 2 of the 8 by 4 sheet, so pixel (3, 2)
  // is one of its corners.
  EXPECT_EQ(atlas->GetSprite("dot")->texture->GetPixel32(3, 2), (engine::Color32{10, 20, 30, 255}));
  EXPECT_TRUE(log_.Messages(engine::LogType::Error).empty());
}

TEST_F(BundleTest, LoadingAgainGivesTheSameObjectAndKindsFilter) {
  auto bundle = AssetBundle::LoadFromMemory(std::make_shared<std::string>(MakeBundle(Sample())), "ui");
  ASSERT_TRUE(bundle);
  auto a = bundle->LoadAsset("Assets/AssetsPackage/UI/Text/Hello.txt");
  // The second request differs only in letter case, so the loaded object must be remembered under
  // a name that ignores case.
  EXPECT_EQ(bundle->LoadAsset("assets/assetspackage/ui/text/HELLO.txt"), a);
  // The entry exists and is already loaded as text; asking for another type gives nothing instead
  // of a wrongly typed object.
  EXPECT_FALSE(bundle->LoadAsset<engine::Texture2D>("Assets/AssetsPackage/UI/Text/Hello.txt"));
  EXPECT_FALSE(bundle->LoadAsset("Assets/AssetsPackage/UI/Text/Missing.txt"));
  EXPECT_EQ(bundle->LoadAllAssets().size(), 7u);
  EXPECT_TRUE(log_.Messages(engine::LogType::Error).empty()) << "an absent name is not an error";
}

TEST_F(BundleTest, UnloadKeepsOrReleasesLoadedObjects) {
  // Compared as a difference, so bundles already open elsewhere in the process do not disturb the
  // test.
  const size_t open = AssetBundle::OpenCount();
  auto keep = AssetBundle::LoadFromMemory(std::make_shared<std::string>(MakeBundle(Sample())), "keep");
  auto drop = AssetBundle::LoadFromMemory(std::make_shared<std::string>(MakeBundle(Sample())), "drop");
  EXPECT_EQ(AssetBundle::OpenCount(), open + 2);
  auto kept = keep->LoadAsset<engine::TextAsset>("Assets/AssetsPackage/UI/Text/Hello.txt");
  auto dropped = drop->LoadAsset<engine::TextAsset>("Assets/AssetsPackage/UI/Text/Hello.txt");
  // The argument decides the fate of objects already loaded: false closes the bundle and leaves
  // them usable, true destroys them too. Both calls lower the open count.
  keep->Unload(false);
  drop->Unload(true);
  EXPECT_EQ(AssetBundle::OpenCount(), open);
  EXPECT_TRUE(keep->IsUnloaded());
  // After unloading, even a name that loaded before gives nothing.
  EXPECT_FALSE(keep->LoadAsset("Assets/AssetsPackage/UI/Text/Hello.txt"));
  EXPECT_FALSE(kept->IsDestroying());
  EXPECT_EQ(kept->Text(), "hello, tank");
  EXPECT_TRUE(dropped->IsDestroying());
  // The test still holds the destroyed asset, so it can be asked for its text, which has been
  // released and reads as empty.
  EXPECT_EQ(dropped->Text(), "");
}

TEST_F(BundleTest, BrokenFilesGiveNoBundleWithALoggedError) {
  const std::string good = MakeBundle(Sample());
  // Half the file loses the directory at the end of the archive. Cutting 5 bytes leaves 17 of the
  // 22 bytes of the closing record, so the directory can no longer be located through it.
  struct Row {
    const char* what;
    std::string bytes;
  } rows[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"cut before the end record", good.substr(0, good.size() - 5)},
      {"not an archive", std::string(200, 'x')},
      {"empty", ""},
  };
  for (const Row& r : rows) {
    // Cleared for each row so that the count below means exactly one error per broken file,
    // neither silence nor a chain of follow-up messages.
    log_.Clear();
    EXPECT_FALSE(AssetBundle::LoadFromFile(Write("broken.assetbundle", r.bytes))) << r.what;
    EXPECT_EQ(log_.Messages(engine::LogType::Error).size(), 1u) << r.what;
  }
  log_.Clear();
  // A missing file takes the same route as a broken one, an empty result and a log entry, but with
  // its own message.
  EXPECT_FALSE(AssetBundle::LoadFromFile(dir_ / "missing.assetbundle"));
  EXPECT_TRUE(log_.Contains("cannot be read"));
}

TEST_F(BundleTest, DamagedEntryOrUndecodableAssetLoadsAsNothing) {
  std::string bytes = MakeBundle({{"Assets/AssetsPackage/A/Data.bytes", std::string(4000, 'q')},
                                  {"Assets/AssetsPackage/A/Bad.prefab", "{ not json"},
                                  {"Assets/AssetsPackage/A/Bad.png", "not a png"}});
  // The first local entry ("A/Bad.png" sorts first, and is stored): header, name, extra
  // field, data.
  auto u16 = [&](size_t at) { return size_t(uint8_t(bytes[at])) | size_t(uint8_t(bytes[at + 1])) << 8; };
  // A local header has 30 fixed bytes, with the name length at offset 26 and the extra field
  // length at 28. The name "Assets/AssetsPackage/A/Bad.png" has 30 characters, so without an extra
  // field the data would start at 60.
  size_t dataStart = 30 + u16(26) + u16(28);
  bytes[dataStart + 1] ^= 0x55;  // inside "not a png", stored: the CRC no longer matches
  auto bundle = AssetBundle::LoadFromMemory(std::make_shared<std::string>(bytes), "a");
  // Opening succeeds although one entry is damaged: contents are checked when an asset is loaded,
  // not when the bundle is opened.
  ASSERT_TRUE(bundle);
  struct Row {
    const char* name;
    const char* logged;
  } rows[] = {
      {"Assets/AssetsPackage/A/Bad.png", "is damaged"},
      {"Assets/AssetsPackage/A/Bad.prefab", "not valid JSON"},
  };
  for (const Row& r : rows) {
    log_.Clear();
    // Bad.png would not decode even when intact, so the message "is damaged" shows that the
    // checksum is compared before decoding.
    EXPECT_FALSE(bundle->LoadAsset(r.name)) << r.name;
    EXPECT_TRUE(log_.Contains(r.logged)) << r.name;
  }
  // One bad entry does not spoil its neighbours in the same bundle.
  EXPECT_TRUE(bundle->LoadAsset("Assets/AssetsPackage/A/Data.bytes"));
}

// An archive that the in-memory reader does not follow (here: a name outside ASCII
// without the UTF-8 mark, as older zip tools write) is read through the archive library,
// with the same results and the same damage checks.
TEST_F(BundleTest, ArchivesTheReaderDoesNotFollowGoThroughTheArchiveLibrary) {
  std::string data(3000, '\0');
  uint32_t x = 12345;
  // The seed is fixed, so each run gets the same bytes. The unsigned product wraps at 32 bits, and
  // the top byte of each state is kept.
  for (char& c : data) c = char((x = x * 1103515245u + 12345u) >> 24);  // does not deflate
  std::string bytes = MakeBundle({{"Assets/AssetsPackage/UI/Caf\xc3\xa9.txt", "menu"}, {"Assets/AssetsPackage/UI/Data.bytes", data}});
  auto u16 = [&](size_t at) { return size_t(uint8_t(bytes[at])) | size_t(uint8_t(bytes[at + 1])) << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  // Without an archive comment the closing record is the last 22 bytes; it holds the entry count
  // at offset 10 and the directory's position at offset 16.
  const size_t end = bytes.size() - 22, count = u16(end + 10);
  size_t at = u32(end + 16), dataAt = 0;
  for (size_t i = 0; i < count; ++i) {
    // Each directory record stores the position of its local header at offset 42, which leads to
    // the second copy of the flags.
    const size_t local = u32(at + 42);
    // The flags are a little-endian 16-bit word at offset 8 here and at offset 6 in the local
    // header. Bit 11 is therefore bit 3 (0x08) of the second byte, at 9 and at 7.
    bytes[at + 9] &= ~0x08;     // the UTF-8 mark (bit 11) of the directory record
    bytes[local + 7] &= ~0x08;  // and of the local header
    if (bytes.substr(at + 46, u16(at + 28)) == "Assets/AssetsPackage/UI/Data.bytes") dataAt = local + 30 + u16(local + 26) + u16(local + 28);
    // A record is 46 fixed bytes plus name, extra field and comment. For the 34-character name of
    // Data.bytes, with neither of the other two, the step is 80.
    at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
  }
  auto bundle = AssetBundle::LoadFromMemory(std::make_shared<std::string>(bytes), "legacy");
  ASSERT_TRUE(bundle);
  // The ASCII letters match in any case, while the two bytes of the accented letter are given
  // exactly as stored.
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("assets/assetspackage/ui/CAF\xc3\xa9.txt")->Text(), "menu");
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("Assets/AssetsPackage/UI/Data.bytes")->Text(), data);

  // The bundle opened above holds its own copy of the string, so this change reaches just the one
  // opened next.
  bytes[dataAt + 100] ^= 0x20;
  auto damaged = AssetBundle::LoadFromMemory(std::make_shared<std::string>(bytes), "legacy");
  ASSERT_TRUE(damaged);
  EXPECT_FALSE(damaged->LoadAsset("Assets/AssetsPackage/UI/Data.bytes"));
  EXPECT_TRUE(log_.Contains("is damaged"));
}

// The writers get the same entries in opposite order, so equal bytes mean the order of adding has
// no effect. In the date word 0x0021, the year counts from 1980, month 1 is shifted left by 5 and
// day 1 is added: 32 + 1 = 33.
TEST(BundleWriter, SameEntriesGiveTheSameBytesWithFixedTimes) {
  engine::BundleWriter a, b;
  a.Add("Assets/AssetsPackage/X/one.txt", "1");
  a.Add("Assets/AssetsPackage/X/two.txt", "2");
  b.Add("Assets/AssetsPackage/X/two.txt", "2");
  b.Add("Assets/AssetsPackage/X/one.txt", "1");
  auto x = a.Finish(), y = b.Finish();
  ASSERT_TRUE(x && y) << x.Error() << y.Error();
  EXPECT_EQ(*x, *y);
  // Local header of the first entry: modification time 0, date 1980-01-01.
  EXPECT_EQ(x->substr(10, 4), std::string("\x00\x00\x21\x00", 4));
}

TEST(BundleWriter, RefusesNamesThatLeaveTheArchiveOrRepeatIgnoringCase) {
  engine::BundleWriter w;
  EXPECT_TRUE(w.Add("Assets/AssetsPackage/A/x.txt", ""));
  // The first name repeats the entry added above in other letter case. The rest are a parent step,
  // an absolute path, an empty segment, a backslash, an empty name and a "." segment.
  for (const char* bad : {"Assets/AssetsPackage/a/X.TXT", "../x.txt", "/abs.txt", "a//b.txt", "a\\b.txt", "", "a/./b"}) {
    EXPECT_FALSE(w.Add(bad, "")) << bad;
  }
  // A writer that was given no entries refuses to finish instead of producing an empty archive.
  EXPECT_FALSE(engine::BundleWriter{}.Finish());
}

}  // namespace
