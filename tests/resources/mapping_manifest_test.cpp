// Bundle names, the asset path mapping, the manifest and the location rule.
#include <gtest/gtest.h>

#include "ResourcesFixture.h"
#include "engine/assets/BundleWriter.h"
#include "resources/AssetBundleUtility.h"
#include "resources/AssetsPathMapping.h"
#include "resources/Manifest.h"
#include "support/BundleFiles.h"

namespace {

using AssetBundles::AssetBundleUtility;
using AssetBundles::AssetsPathMapping;
using AssetBundles::Manifest;
using engine::AssetBundleManifest;
using engine::Hash128;

// Leaves the manager uninitialised: these tests use the path, mapping and manifest classes
// directly and need only the folders and the logs.
class MappingTest : public testsupport::ResourcesTest {};

// Columns: asset or folder path, bundle name.
TEST_F(MappingTest, BundleNamesOfAssetsAndFolders) {
  // A name is the path below the package folder in lower case, without spaces and with the dot
  // turned into an underscore: UI/My Atlas.png gives ui/myatlas_png.assetbundle. The prefix may be
  // left out, and an empty path stays empty with no suffix added.
  struct Row {
    const char* path;
    const char* bundle;
  } rows[] = {
      {"Assets/AssetsPackage/UI/My Atlas.png", "ui/myatlas_png.assetbundle"},
      {"UI/Views", "ui/views.assetbundle"},
      {"Assets/AssetsPackage/Lua", "lua.assetbundle"},
      {"Assets/AssetsPackage/AssetsMap.bytes", "assetsmap_bytes.assetbundle"},
      {"UI/Prefabs/View", "ui/prefabs/view.assetbundle"},
      {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(AssetBundleUtility::AssetBundlePathToAssetBundleName(r.path), r.bundle) << r.path;
  // Checked before the next call, which logs an error on purpose.
  EXPECT_TRUE(log_.Messages(engine::LogType::Error).empty());
  EXPECT_TRUE(Errors().empty());
  // A path outside the package folder is reported but still converted, with its full path kept in
  // the name.
  EXPECT_EQ(AssetBundleUtility::AssetBundlePathToAssetBundleName("Assets/Other/X"), "assets/other/x.assetbundle");
  EXPECT_TRUE(log_.Contains("Asset path is not a package path! Assets/Other/X"));
  EXPECT_EQ(AssetBundleUtility::AssetsPathToPackagePath("Assets/AssetsPackage/UI/A.png"), "UI/A.png");
  // The folder name must end at a slash; sharing its first letters is not enough.
  EXPECT_FALSE(AssetBundleUtility::IsPackagePath("Assets/AssetsPackageUI/A.png"));
}

TEST_F(MappingTest, MappingTextWithEitherLineEndAndABadLine) {
  // Covers a third field, which is ignored, a line without a comma, which is logged, and a blank
  // line, which is skipped without a message.
  const std::string unix = "ui/a.assetbundle,UI/A/One.png\nui/a.assetbundle,UI/A/Two.png,ignored\nbroken line\n"
                           "lua.assetbundle,Lua/Main.lua.bytes\n\n";
  std::string dos;
  for (char c : unix) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& text : {unix, dos}) {
    // The error list is compared exactly below, so the first pass must not leave its message for
    // the second.
    ClearErrors();
    AssetsPathMapping m;
    m.Initialize(text);
    EXPECT_EQ(m.GetAllAssetNames("ui/a.assetbundle"), (std::vector<std::string>{"UI/A/One.png", "UI/A/Two.png"}));
    // Filled beforehand so that the failed lookup further down shows the outputs being emptied
    // rather than left alone.
    std::string bundle = "stale", asset = "stale";
    EXPECT_TRUE(m.MapAssetPath("Lua/Main.lua.bytes", bundle, asset));
    EXPECT_EQ(bundle, "lua.assetbundle");
    EXPECT_EQ(asset, "Lua/Main.lua.bytes");
    EXPECT_FALSE(m.MapAssetPath("UI/A/Three.png", bundle, asset));
    EXPECT_EQ(bundle + asset, "") << "outputs start empty";
    EXPECT_EQ(m.GetAssetBundleName("UI/A/Two.png"), "ui/a.assetbundle");
    EXPECT_FALSE(m.GetAssetBundleName("UI/A/Three.png"));
    // The same text is expected for both line ends, so the carriage return must be stripped before
    // the line is reported.
    EXPECT_EQ(Errors(), std::vector<std::string>{"splitArr length < 2 : broken line"});
  }
  AssetsPathMapping m;
  EXPECT_EQ(m.AssetName, "Assets/AssetsPackage/AssetsMap.bytes");
  EXPECT_EQ(m.AssetBundleName, "assetsmap_bytes.assetbundle");
  EXPECT_TRUE(m.GetAllAssetNames("nope.assetbundle").empty());
  // The addresses are compared because the method returns a reference: every unknown bundle shares
  // one empty list.
  EXPECT_EQ(&m.GetAllAssetNames("nope.assetbundle"), &m.GetAllAssetNames("other.assetbundle")) << "one shared list";
  m.Initialize("");
  EXPECT_TRUE(Logged("ResourceNameMap empty!!"));
}

// Names from a mapping file become file paths: lines naming a place outside the folder
// are refused, the others still read.
TEST_F(MappingTest, MappingLinesThatWouldLeaveTheFolderAreRefused) {
  AssetsPathMapping m;
  // The refused lines show, in order, a parent folder, an absolute path, a backslash, an empty
  // path segment, an empty bundle name and a parent folder in the asset path. Only the seventh
  // line is kept.
  m.Initialize("../../etc.assetbundle,UI/A.png\n/abs.assetbundle,UI/B.png\nui\\c.assetbundle,UI/C.png\n"
               "ui//d.assetbundle,UI/D.png\n,UI/E.png\nui/f.assetbundle,../F.png\nui/g.assetbundle,UI/G.png\n");
  std::string bundle, asset;
  for (const char* refused : {"UI/A.png", "UI/B.png", "UI/C.png", "UI/D.png", "UI/E.png", "../F.png"}) {
    EXPECT_FALSE(m.MapAssetPath(refused, bundle, asset)) << refused;
  }
  EXPECT_TRUE(m.MapAssetPath("UI/G.png", bundle, asset));
  // One error for each refused line. The failed lookups above add none, or the count would be
  // higher.
  EXPECT_EQ(Errors().size(), 6u);
}

// Builds a manifest bundle entirely in memory, so a test can describe a manifest by its entries
// without packing files.
std::shared_ptr<engine::AssetBundle> ManifestBundle(const std::vector<AssetBundleManifest::Entry>& entries) {
  return engine::AssetBundle::LoadFromMemory(
      std::make_shared<std::string>(testsupport::MakeBundle({{"AssetBundleManifest", AssetBundleManifest::Serialize(entries)}})),
      "AssetBundles");
}

// Only a, whose hash differs, and b, which is not installed, are listed. The unchanged c is left
// out, and so is the bundle the server no longer has: the result says what to download, not what
// to delete.
TEST_F(MappingTest, CompareToListsNewAndChangedBundlesInTheServersOrder) {
  Manifest installed, server, none;
  installed.LoadFromAssetBundle(ManifestBundle({{"a.assetbundle", "", Hash128::Of("a1"), {}},
                                                {"c.assetbundle", "", Hash128::Of("c"), {}},
                                                {"gone.assetbundle", "", Hash128::Of("g"), {}}}));
  server.LoadFromAssetBundle(ManifestBundle({{"a.assetbundle", "", Hash128::Of("a2"), {}},
                                             {"c.assetbundle", "", Hash128::Of("c"), {}},
                                             {"b.assetbundle", "", Hash128::Of("b"), {}}}));
  EXPECT_EQ(installed.CompareTo(server), (std::vector<std::string>{"a.assetbundle", "b.assetbundle"}));
  // An empty manifest on the server side asks for nothing, while the reverse comparison lists
  // everything.
  EXPECT_TRUE(installed.CompareTo(none).empty());
  EXPECT_EQ(none.CompareTo(server).size(), 3u) << "nothing installed: everything is new";
  EXPECT_EQ(installed.Length(), 3);
  EXPECT_EQ(none.Length(), 0);
  // A manifest that was never loaded still answers each query, with a zero hash or an empty list.
  EXPECT_TRUE(none.GetAssetBundleHash("a.assetbundle").IsZero());
  EXPECT_TRUE(none.GetAllAssetBundleNames().empty());
  EXPECT_TRUE(none.GetAllDependencies("a.assetbundle").empty());
}

// A hundred thousand bundles (their timing is in bench/update_scale_bench.cpp): every
// tenth changed, every hundredth new on the server, every thousandth removed from it;
// chains of dependencies as long as the whole manifest walk without recursion.
TEST_F(MappingTest, LargeManifestsCompareInTheServersOrderAndLongChainsResolve) {
  constexpr int kCount = 100000;
  std::vector<AssetBundleManifest::Entry> mine, theirs;
  std::vector<std::string> expected;
  for (int i = 0; i < kCount; ++i) {
    // The number is padded to six digits, so 7 gives b000007.assetbundle.
    const std::string name = fmt::format("b{:06}.assetbundle", i);
    std::vector<std::string> deps;
    if (i > 0) deps.push_back(fmt::format("b{:06}.assetbundle", i - 1));  // one chain through all of them
    // Added before the skip below, so a bundle removed on the server still counts as installed.
    mine.push_back({name, "", Hash128::Of(name), deps});
    if (i % 1000 == 999) continue;  // removed on the server: not listed
    const bool changed = i % 10 == 3;
    // The server entries carry no dependencies while the installed ones do. Only the hash decides:
    // an unchanged hash is not listed even though the dependencies differ.
    theirs.push_back({name, "", Hash128::Of(changed ? name + "2" : name), {}});
    if (changed) expected.push_back(name);
    // Hits 50, 150, 250 and so on, which are never changed or removed entries. That makes 1,000
    // new names beside 10,000 changed ones, each expected right after its neighbour in the
    // server's order.
    if (i % 100 == 50) {
      theirs.push_back({"new/" + name, "", Hash128::Of("new"), {}});
      expected.push_back("new/" + name);
    }
  }
  Manifest installed, server;
  installed.LoadFromAssetBundle(ManifestBundle(mine));
  server.LoadFromAssetBundle(ManifestBundle(theirs));
  ASSERT_EQ(installed.Length(), kCount);
  EXPECT_EQ(installed.CompareTo(server), expected);
  // Dependencies are listed nearest first and include the indirect ones.
  EXPECT_EQ(installed.GetAllDependencies("b000002.assetbundle"),
            (std::vector<std::string>{"b000001.assetbundle", "b000000.assetbundle"}));
  // The last bundle depends on all the others but does not list itself: 100000 - 1 = 99999.
  EXPECT_EQ(installed.GetAllDependencies("b099999.assetbundle").size(), size_t(kCount - 1));
  EXPECT_EQ(installed.GetAllDependencies("b099999.assetbundle").back(), "b000000.assetbundle");
}

TEST_F(MappingTest, ManifestWithoutBundleOrObjectAndSavingItsBytes) {
  Manifest m;
  EXPECT_EQ(m.AssetBundleName, "AssetBundles");
  // A null bundle is accepted and logged, so a failed load can be passed straight in.
  m.LoadFromAssetBundle(nullptr);
  EXPECT_TRUE(Logged("Manifest LoadFromAssetBundle assetBundle null!"));
  // A manifest bundle whose manifest object is malformed: logged, empty results.
  m.LoadFromAssetBundle(engine::AssetBundle::LoadFromMemory(
      std::make_shared<std::string>(testsupport::MakeBundle({{"AssetBundleManifest", "{\"bundles\": 3}"}})), "AssetBundles"));
  EXPECT_FALSE(m.assetBundleManifest());
  EXPECT_TRUE(log_.Contains("\"bundles\" must be an array"));

  // Saving needs the raw bytes handed over through SaveBytes; having called LoadFromAssetBundle is
  // not enough.
  m.SaveToDiskCache();
  EXPECT_FALSE(std::filesystem::exists(PersistentFolder() / "AssetBundles")) << "no bytes kept: nothing written";
  // A zero byte and 0xff show that the data is written as binary. The expected string is given its
  // length of 4, as it would otherwise end at the zero.
  m.SaveBytes({'m', 'f', '\0', 0xff});
  m.SaveToDiskCache();
  EXPECT_EQ(dir_.Read("persistent/AssetBundles/AssetBundles"), std::string("mf\0\xff", 4));
}

TEST_F(MappingTest, PersistentCopyComesFirstAndNamesStayInTheirFolder) {
  const std::string package = (PackageFolder() / "lua.assetbundle").string();
  EXPECT_EQ(AssetBundleUtility::GetAssetBundleFileUrl("lua.assetbundle"), package);
  EXPECT_EQ(AssetBundleUtility::GetStreamingAssetsFilePath("lua.assetbundle"), package);
  EXPECT_EQ(AssetBundleUtility::GetStreamingAssetsDataPath(), PackageFolder().string());
  EXPECT_FALSE(AssetBundleUtility::CheckPersistentFileExists("lua.assetbundle"));
  // The content is not a bundle at all: the choice rests on the file being there, not on what it
  // holds.
  dir_.Write("persistent/AssetBundles/lua.assetbundle", "newer");
  EXPECT_TRUE(AssetBundleUtility::CheckPersistentFileExists("lua.assetbundle"));
  EXPECT_EQ(AssetBundleUtility::GetAssetBundleFileUrl("lua.assetbundle"),
            "file://" + (PersistentFolder() / "lua.assetbundle").string());

  // One name for each refused form: a parent folder, an absolute path, backslashes, an empty
  // segment and a single dot. A refusal gives an empty string, which callers must not join to a
  // folder.
  for (const char* bad : {"../secret", "/etc/passwd", "a\\..\\b", "ui//x.assetbundle", "ui/./x"}) {
    // Each name has to log a refusal of its own.
    ClearErrors();
    EXPECT_EQ(AssetBundleUtility::GetPersistentDataPath(bad), "") << bad;
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleFileUrl(bad), "") << bad;
    EXPECT_FALSE(AssetBundleUtility::CheckPersistentFileExists(bad)) << bad;
    EXPECT_TRUE(Logged("Refused asset path that would leave the bundle folder")) << bad;
  }
}

}  // namespace
