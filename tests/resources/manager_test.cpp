// The asset bundle manager on packed content in real folders.
#include <gtest/gtest.h>

#include "ResourcesFixture.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/TextAsset.h"
#include "support/BundleFiles.h"
#include "support/StepUntil.h"

namespace {

using AssetBundles::AssetBundleManager;
using AssetBundles::BaseAssetAsyncLoader;
using AssetBundles::BaseAssetBundleAsyncLoader;

// Each test begins with the manager initialised on the standard content. Tests that pack other
// content into the package must initialise again.
class ManagerTest : public testsupport::ResourcesTest {
 protected:
  void SetUp() override { InitializeManager(); }
};

TEST_F(ManagerTest, InitializeReadsManifestAndMappingAndKeepsSharedBundlesResident) {
  ASSERT_TRUE(Manager().curManifest()->assetBundleManifest());
  // The standard content packs into seven bundles; adding or removing one there changes this
  // number.
  EXPECT_EQ(Manager().curManifest()->Length(), 7);
  std::string bundle, asset;
  EXPECT_TRUE(Manager().MapAssetPath("UI/Prefabs/View/UILaunch.prefab", bundle, asset));
  EXPECT_EQ(bundle, "ui/prefabs/view.assetbundle");
  // Resident is only a mark at this point. Nothing has loaded these bundles yet, as the open count
  // of zero below shows.
  EXPECT_TRUE(Manager().IsAssetBundleResident("ui/common.assetbundle"));
  EXPECT_TRUE(Manager().IsAssetBundleResident("ui/atlas.assetbundle"));
  EXPECT_FALSE(Manager().IsAssetBundleResident("ui/prefabs/view.assetbundle"));
  EXPECT_FALSE(Manager().IsProcessRunning());
  EXPECT_EQ(engine::AssetBundle::OpenCount(), 0u) << "the manifest and mapping bundles were unloaded";
  // Two separate logs are checked: the host's error log here and the engine's own log on the next
  // line.
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(log_.Messages(engine::LogType::Error).empty());
}

// Follows one asset through its whole life: request, load with dependencies, release of the
// bundle, and use from the cache afterwards.
TEST_F(ManagerTest, AssetLoadBringsDependenciesAndUnloadsItsOwnBundleKeepingAssets) {
  BaseAssetAsyncLoader* loader = Manager().LoadAssetAsync("UI/Prefabs/View/UILaunch.prefab", engine::AssetKind::Template);
  ASSERT_TRUE(loader);
  EXPECT_FALSE(loader->IsDone());
  ASSERT_TRUE(Await(*loader));
  // The shared pointer is taken before Dispose, so the template stays usable after the loader is
  // given back.
  auto launch = std::dynamic_pointer_cast<engine::ObjectTemplate>(loader->asset);
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->Tree()["name"], "UILaunch");
  loader->Dispose();
  // Its own bundle went once its loader was done; the resident dependencies stay.
  EXPECT_FALSE(Manager().IsAssetBundleLoaded("ui/prefabs/view.assetbundle"));
  EXPECT_TRUE(Manager().IsAssetLoaded("UI/Prefabs/View/UILaunch.prefab"));
  EXPECT_TRUE(Manager().IsAssetBundleLoaded("ui/common.assetbundle"));
  EXPECT_TRUE(Manager().IsAssetBundleLoaded("ui/atlas.assetbundle"));
  EXPECT_FALSE(Manager().IsProcessRunning());

  // The template instantiates from the cache, long after its bundle went.
  engine::GameObject* view = engine::Instantiate(*launch);
  ASSERT_TRUE(view);
  // The path starts with the template's own name, so the instance must carry that name without a
  // suffix.
  EXPECT_TRUE(engine::GameObject::Find("UILaunch/ContentRoot/m_LoadingDesc"));
}

// The second load has to be complete on return: no step runs between the call and the checks, and
// no request is queued.
TEST_F(ManagerTest, CachedAssetIsDoneAtOnceWithoutAnyRequest) {
  BaseAssetAsyncLoader* first = Manager().LoadAssetAsync("Configs/Text/Notice.txt");
  ASSERT_TRUE(Await(*first));
  first->Dispose();
  BaseAssetAsyncLoader* again = Manager().LoadAssetAsync("Configs/Text/Notice.txt");
  EXPECT_TRUE(again->IsDone());
  EXPECT_EQ(again->progress(), 1.0f);
  EXPECT_EQ(Manager().QueuedRequestCount(), 0u);
  EXPECT_EQ(std::dynamic_pointer_cast<engine::TextAsset>(again->asset)->Text(), "Welcome, commander.\n");
  again->Dispose();
}

// An unmapped path yields a null pointer, not a loader that finishes empty, so callers must check
// the result before using it.
TEST_F(ManagerTest, UnknownPathLogsAndGivesNothing) {
  EXPECT_EQ(Manager().LoadAssetAsync("UI/Nope.prefab"), nullptr);
  EXPECT_TRUE(Logged("No assetBundle at asset path :UI/Nope.prefab"));
}

TEST_F(ManagerTest, TwoLoadsOfOneBundleShareOneRequestAndFinishTogether) {
  BaseAssetBundleAsyncLoader* a = Manager().LoadAssetBundleAsync("configs/text.assetbundle");
  BaseAssetBundleAsyncLoader* b = Manager().LoadAssetBundleAsync("configs/text.assetbundle");
  EXPECT_EQ(Manager().QueuedRequestCount(), 1u);
  // The request holds one reference and each loader another: 1 + 2 = 3. The second load adds a
  // reference but no request.
  EXPECT_EQ(Manager().GetReferenceCount("configs/text.assetbundle"), 3) << "the request and two loaders";
  // The wait stops as soon as either loader is done. The next check then proves that both finished
  // in the same step.
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return a->IsDone() || b->IsDone(); }));
  EXPECT_TRUE(a->IsDone() && b->IsDone());
  EXPECT_EQ(a->assetBundle, b->assetBundle);
  EXPECT_TRUE(a->assetBundle);
  // All three references are released on completion, before Dispose. The bundle is not resident,
  // so a count of zero unloads it.
  EXPECT_EQ(Manager().GetReferenceCount("configs/text.assetbundle"), 0);
  EXPECT_FALSE(Manager().IsAssetBundleLoaded("configs/text.assetbundle"));
  a->Dispose();
  b->Dispose();
}

TEST_F(ManagerTest, DependencyIsCountedWhileItsDependentStaysAndReleasedWithIt) {
  const std::string view = "ui/prefabs/view.assetbundle", common = "ui/common.assetbundle";
  // Swaps the usual roles: the view bundle stays loaded at a count of zero because it is resident,
  // while the common bundle has only its reference count to keep it.
  Manager().SetAssetBundleResident(view, true);
  Manager().SetAssetBundleResident(common, false);
  BaseAssetBundleAsyncLoader* loader = Manager().LoadAssetBundleAsync(view);
  ASSERT_TRUE(Await(*loader));
  loader->Dispose();
  // Gives the manager one more update, in which an unneeded bundle could still be dropped.
  Step();
  EXPECT_TRUE(Manager().IsAssetBundleLoaded(common)) << "not resident, yet needed by a loaded bundle";
  // The one remaining reference belongs to the loaded view bundle, not to any loader.
  EXPECT_EQ(Manager().GetReferenceCount(common), 1);
  EXPECT_TRUE(Manager().IsAssetBundleLoaded(view));
  EXPECT_EQ(Manager().GetReferenceCount(view), 0);

  EXPECT_FALSE(Manager().UnloadUnusedAssetBundle(common, false, true)) << "a positive count keeps it";
  EXPECT_TRUE(Manager().IsAssetBundleLoaded(common));
  // Called this way, the unload goes through although the view bundle is marked resident; only a
  // positive count would stop it. It also releases the view's reference on the common bundle,
  // taking that from 1 to 0, and since that one is not resident it unloads as well.
  EXPECT_TRUE(Manager().UnloadUnusedAssetBundle(view, false, true));
  EXPECT_FALSE(Manager().IsAssetBundleLoaded(view));
  EXPECT_FALSE(Manager().IsAssetBundleLoaded(common));
  EXPECT_EQ(Manager().GetReferenceCount(common), 0);
}

// Ten independent bundles are requested at once to show both the limit on running requests and the
// order in which they leave the queue.
TEST_F(ManagerTest, TenLoadsRunAtMostFiveRequestsOldestFirst) {
  std::vector<std::pair<std::string, std::string>> assets;
  // Without a layout each top folder becomes one bundle with a lower-case name: Pack3/Data.bytes
  // ends up in pack3.assetbundle, filled with 2000 times the letter d.
  for (int i = 0; i < 10; ++i) assets.emplace_back("Pack" + std::to_string(i) + "/Data.bytes", std::string(2000, char('a' + i)));
  Pack(MakeContent("ten", assets), dir_ / "package");
  // SetUp read the manifest and mapping of the earlier package, which know nothing of these
  // bundles.
  InitializeManager();
  std::vector<std::string> names;
  std::vector<BaseAssetBundleAsyncLoader*> loaders;
  for (int i = 0; i < 10; ++i) {
    names.push_back("pack" + std::to_string(i) + ".assetbundle");
    loaders.push_back(Manager().LoadAssetBundleAsync(names.back()));
  }
  // Asking only queues. No request can have finished yet, so all ten are counted.
  EXPECT_EQ(Manager().QueuedRequestCount(), 10u);
  // A request that has finished is no longer found by name, so a missing one counts as started.
  // Otherwise the order check would fail as soon as the first load ended.
  auto started = [&](size_t i) {
    const AssetBundles::ResourceWebRequester* r = Manager().GetAssetBundleAsyncCreator(names[i]);
    return !r || r->isAssetBundleValid();  // gone means done
  };
  size_t most = 0;
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] {
    most = std::max(most, Manager().StartedRequestCount());
    // Comparing neighbours is enough: if no request starts before the one just ahead of it, the
    // started ones always form an unbroken run from the first.
    for (size_t i = 1; i < names.size(); ++i) {
      EXPECT_TRUE(started(i - 1) || !started(i)) << names[i] << " started before " << names[i - 1];
    }
    return std::all_of(loaders.begin(), loaders.end(), [](auto* l) { return l->IsDone(); });
  }));
  // An exact match, not an upper bound: the manager must also make use of all five places.
  EXPECT_EQ(most, 5u);
  for (size_t i = 0; i < loaders.size(); ++i) {
    // Loading a bundle through LoadAssetBundleAsync also puts its assets in the cache, although no
    // asset was asked for.
    EXPECT_TRUE(Manager().IsAssetLoaded("Pack" + std::to_string(i) + "/Data.bytes"));
    loaders[i]->Dispose();
  }
}

// The update is packed after the manager was initialised, so the choice between the two folders is
// made when a file is loaded, not at start.
TEST_F(ManagerTest, PersistentCopyIsLoadedFirst) {
  // A newer "configs/text.assetbundle" in the persistent folder, as an update leaves it.
  Pack(MakeContent("update", {{"Configs/Text/Notice.txt", "Updated notice."}}), dir_ / "persistent");
  BaseAssetAsyncLoader* loader = Manager().LoadAssetAsync("Configs/Text/Notice.txt");
  ASSERT_TRUE(Await(*loader));
  EXPECT_EQ(std::dynamic_pointer_cast<engine::TextAsset>(loader->asset)->Text(), "Updated notice.");
  loader->Dispose();

  // With true the persistent folder is passed over, giving the standard content's 1.0.2. The same
  // name with false below finds the 1.0.0 that MakeContent wrote to the persistent folder.
  AssetBundles::ResourceWebRequester* packaged = Manager().RequestAssetFileAsync("res_version.bytes", true);
  ASSERT_TRUE(Await(*packaged));
  EXPECT_EQ(*packaged->text(), "1.0.2\n");
  packaged->Dispose();
  AssetBundles::ResourceWebRequester* either = Manager().RequestAssetFileAsync("res_version.bytes", false);
  ASSERT_TRUE(Await(*either));
  EXPECT_EQ(*either->text(), "1.0.0");
  either->Dispose();
}

// A damaged persistent copy is removed and the package's copy served in its place; a
// damaged package copy (never removed) loads as no bundle and its assets as nothing.
TEST_F(ManagerTest, DamagedPersistentCopyFallsBackToThePackageAndADamagedPackageCopyLoadsAsNothing) {
  const std::string name = "configs/text.assetbundle";
  // Read before anything is damaged, since both cases cut their half-length copy from these bytes.
  const std::string good = dir_.Read("package/AssetBundles/" + name);
  struct Case {
    const char* what;
    const char* damaged;  // the folder holding the truncated copy
    const char* text;     // what the asset loads as; null: nothing
  } cases[] = {
      {"persistent copy truncated", "persistent", "Welcome, commander.\n"},
      {"package copy truncated", "package", nullptr},
  };
  // The order matters. The first case needs an intact package copy to fall back on, and it removes
  // the persistent copy, so the second case has only the damaged package file left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write(std::string(c.damaged) + "/AssetBundles/" + name, good.substr(0, good.size() / 2));
    BaseAssetAsyncLoader* loader = Manager().LoadAssetAsync("Configs/Text/Notice.txt");
    // Damage is logged as an error, and the first one in a process is slow, hence the longer
    // limit.
    ASSERT_TRUE(Await(*loader, kFirstErrorSeconds));
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(loader->asset);
    if (c.text) {
      ASSERT_TRUE(text);
      EXPECT_EQ(text->Text(), c.text);
      EXPECT_FALSE(std::filesystem::exists(PersistentFolder() / name)) << "the damaged copy was removed";
      EXPECT_TRUE(log_.Contains("The persistent bundle configs/text.assetbundle was damaged (it does not open as a bundle): "
                                "removed; the package's copy is the same and is used"));
    } else {
      EXPECT_FALSE(text);
      // The failure is remembered: the path counts as loaded although its asset is null, so
      // IsAssetLoaded alone does not promise an object.
      EXPECT_TRUE(Manager().IsAssetLoaded("Configs/Text/Notice.txt")) << "cached as nothing";
      EXPECT_EQ(std::filesystem::file_size(PackageFolder() / name), good.size() / 2) << "the package is never changed";
    }
    EXPECT_TRUE(log_.Contains("asset bundle configs/text.assetbundle is damaged"));
    EXPECT_TRUE(Manager().BundlesToRepair().empty());
    loader->Dispose();
    // Without this the second case would be answered from the cache with the first case's text and
    // never touch the damaged file.
    Manager().ClearAssetsCache();
    // Each case must produce its own damage message rather than match the one before.
    log_.Clear();
  }
}

// Unlike an unmapped asset path, a refused bundle name still gives a loader. It finishes without a
// bundle and leaves no reference behind.
TEST_F(ManagerTest, BundleNamedOutsideTheFolderLoadsAsNoBundle) {
  BaseAssetBundleAsyncLoader* loader = Manager().LoadAssetBundleAsync("../../outside.assetbundle");
  ASSERT_TRUE(Await(*loader));
  EXPECT_FALSE(loader->assetBundle);
  EXPECT_TRUE(Logged("Refused asset path that would leave the bundle folder : ../../outside.assetbundle"));
  EXPECT_EQ(Manager().GetReferenceCount("../../outside.assetbundle"), 0);
  loader->Dispose();
}

// Sets up one of each thing that Cleanup has to clear: a cached asset, a request in flight and a
// resident bundle.
TEST_F(ManagerTest, CleanupWaitsForRequestsInFlightThenClearsEverything) {
  BaseAssetAsyncLoader* loader = Manager().LoadAssetAsync("Configs/Text/Notice.txt");
  ASSERT_TRUE(Await(*loader));
  loader->Dispose();
  BaseAssetBundleAsyncLoader* pending = Manager().LoadAssetBundleAsync("battle.assetbundle");
  // Being resident would normally keep the bundle once its load ends, so its absence later is the
  // work of Cleanup.
  Manager().SetAssetBundleResident("battle.assetbundle", true);
  Step();  // started
  ASSERT_TRUE(Manager().IsProcessRunning());
  engine::SequenceHandle cleanup = Begin(Manager().Cleanup());
  // The sequence has begun but cannot end yet, because the battle request is still under way.
  EXPECT_TRUE(Running(cleanup));
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return !Running(cleanup); }));
  EXPECT_TRUE(pending->IsDone()) << "cleanup ended only after the load";
  EXPECT_FALSE(Manager().IsProcessRunning());
  EXPECT_FALSE(Manager().IsAssetLoaded("Configs/Text/Notice.txt"));
  EXPECT_FALSE(Manager().IsAssetBundleLoaded("battle.assetbundle"));
  // The resident marks set during initialisation go too, so bundles are not kept resident again
  // until something marks them.
  EXPECT_FALSE(Manager().IsAssetBundleResident("ui/common.assetbundle"));
  EXPECT_EQ(engine::AssetBundle::OpenCount(), 0u);
  pending->Dispose();
}

// A persistent manifest that does not load describes nothing the manager could check:
// the persistent folder goes and the package's manifest and mapping serve. Malformed
// ones in the package give empty results.
TEST_F(ManagerTest, MalformedManifestAndMappingDiscardThePersistentFolderOrGiveEmptyResults) {
  // The persistent folder comes first while the package is still whole and can take over. By the
  // second round that folder is gone, so the damaged package files are the ones read.
  for (const std::filesystem::path& folder : {PersistentFolder(), PackageFolder()}) {
    SCOPED_TRACE(folder.string());
    // The manifest bundle has the same name as the folder that holds it. Its content is an array
    // that is never closed, so it cannot be parsed.
    testsupport::WriteBundle(folder / "AssetBundles", {{"AssetBundleManifest", "[1, 2"}});
    testsupport::WriteBundle(folder / "assetsmap_bytes.assetbundle", {{"Assets/AssetsPackage/AssetsMap.bytes", "no commas here"}});
    InitializeManager(kFirstErrorSeconds);
    EXPECT_TRUE(log_.Contains("AssetBundleManifest of bundle AssetBundles cannot be used"));
    if (folder == PersistentFolder()) {
      EXPECT_FALSE(std::filesystem::exists(PersistentFolder()));
      EXPECT_EQ(Manager().curManifest()->Length(), 7);
      EXPECT_TRUE(log_.Contains("The persistent manifest AssetBundles does not load: the persistent bundles are discarded"));
      // A working load shows that the package's mapping serves as well: the persistent one held no
      // usable line and could not have resolved this path.
      BaseAssetAsyncLoader* loader = Manager().LoadAssetAsync("Configs/Text/Notice.txt");
      ASSERT_TRUE(loader);
      ASSERT_TRUE(Await(*loader));
      EXPECT_TRUE(loader->asset);
      loader->Dispose();
    } else {
      EXPECT_FALSE(Manager().curManifest()->assetBundleManifest());
      EXPECT_EQ(Manager().curManifest()->Length(), 0);
      // A line without a comma gives a single field, so it is logged and adds nothing to the
      // mapping.
      EXPECT_TRUE(Logged("splitArr length < 2 : no commas here"));
      EXPECT_EQ(Manager().LoadAssetAsync("Configs/Text/Notice.txt"), nullptr);
    }
  }
}

}  // namespace
