// The launch sequence and the resource updater end to end, against a loopback server
// serving packed content: what is downloaded, what ends on disk, what the Lua host runs,
// and how failures and interrupted updates are recovered at the next launch.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>

#include "LaunchFixture.h"
#include "engine/hotfix/Slots.h"
#include "engine/storage/AtomicFile.h"
#include "luahost/LuaManager.h"
#include "packer/Packer.h"
#include "launch/AssetBundleUpdater.h"
#include "launch/ChannelManager.h"
#include "launch/URLSetting.h"
#include "support/BundleFiles.h"

using launch::AssetBundleUpdater;
using launch::URLSetting;
using luahost::LuaManager;
using testsupport::ContentVersion;
using testsupport::Reply;

namespace {

using testsupport::Read;

class UpdateTest : public testsupport::LaunchTest {};

TEST_F(UpdateTest, FreshInstallWithTheServerUnreachableStartsThePackagesGame) {
  MakeServerUnreachable();
  Launch();
  ASSERT_TRUE(RunLaunch());
  EXPECT_EQ(LuaGlobal("Started"), "v1");
  EXPECT_EQ(LuaGlobal("HotfixTag"), "v1");
  EXPECT_EQ(Read(PersistentFolder() / "res_version.bytes"), "1.0.0");
  EXPECT_EQ(Read(PersistentFolder() / "app_version.bytes"), "1.0.0");
  EXPECT_TRUE(PersistentBundles().empty());
  EXPECT_TRUE(dialogs_.empty());
  EXPECT_EQ(GameChannel::ChannelManager::instance().channelName(), "Test");
  EXPECT_EQ(GameChannel::ChannelManager::instance().resVersion, "1.0.0");
}

// A game whose start never returns: the watchdog ends the call, the failure is logged as a
// failing chunk is, and the launcher and the frames go on.
TEST_F(UpdateTest, AGameStartThatNeverReturnsIsEndedAndTheFramesGoOn) {
  E().MutableSettings().Set("lua_call_limit_seconds", 0.3);
  const std::filesystem::path content = WriteContent(ContentVersion{});
  WriteGameMain(content, "v1", "Looping = 'yes' local t while true do t = {} end");
  packer::PackResult packed = packer::Pack({content, dir_ / "package", E().GetSettings().GetString("lua_key")});
  ASSERT_TRUE(packed.Ok()) << packed.error;
  MakeServerUnreachable();
  Launch();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunLaunch());
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
  EXPECT_EQ(LuaGlobal("Looping"), "yes");
  EXPECT_TRUE(Logged("the script ran for more than 0.3 s without returning to the host"));
  const int64_t frame = E().Clock().frameCount;
  Step(10);
  EXPECT_EQ(E().Clock().frameCount, frame + 10);
}

TEST_F(UpdateTest, NewerResourcesDownloadOnlyChangedBundlesFiveAtATimeAndRestartTheScripts) {
  ContentVersion v2{.res = "1.0.1", .tag = "v2", .bundles = 16, .changed = 12};
  PackVersion(dir_ / "package", {.bundles = 16});
  ServeResources(v2, [](const std::string& file, Reply& r) {
    if (file.ends_with(".assetbundle")) Slow(r, 0.1);
  });
  Launch();
  ASSERT_TRUE(RunLaunch());
  ASSERT_FALSE(E().QuitRequested());

  EXPECT_EQ(LuaGlobal("Started"), "v2");
  EXPECT_EQ(LuaGlobal("HotfixTag"), "v2");
  std::multiset<std::string> requested;
  for (const std::string& b : BundleRequests()) requested.insert(b);
  std::multiset<std::string> changed = {"lua.assetbundle"};
  for (int i = 0; i < 12; ++i) changed.insert(fmt::format("data/b{:02}.assetbundle", i));
  EXPECT_EQ(requested, changed);
  EXPECT_LE(server_.MaxInFlight(), AssetBundleUpdater::MAX_DOWNLOAD_NUM);
  EXPECT_GE(server_.MaxInFlight(), 2);

  EXPECT_EQ(Read(PersistentFolder() / "AssetBundles"), Read(ServedFolder() / "AssetBundles"));
  EXPECT_EQ(Read(PersistentFolder() / "res_version.bytes"), "1.0.1");
  for (const std::string& b : changed) EXPECT_EQ(Read(PersistentFolder() / b), Read(ServedFolder() / b)) << b;
  EXPECT_EQ(SavedFailKey(), 0);
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].title, "Update Notice");
  EXPECT_EQ(dialogs_[0].button, "SURE");
  EXPECT_EQ(dialogs_[0].content.rfind("This update need consume ", 0), 0u) << dialogs_[0].content;
  EXPECT_EQ(GameChannel::ChannelManager::instance().resVersion, "1.0.1");
}

// Updates that do not happen, or have nothing to download.
TEST_F(UpdateTest, NoDownloadWhenTheAppMayNotUpdateOrTheManifestIsUnchanged) {
  struct Case {
    const char* name;
    std::string needVersion;
    ContentVersion served;
    bool manifestAsked;       // the server manifest was downloaded
    std::string resVersion;   // the persistent version afterwards
  };
  const Case cases[] = {
      {"app version below the needed one", "1.0.1", {.res = "1.0.1", .tag = "v2", .changed = 3}, false, "1.0.0"},
      {"server manifest equal to the installed", "1.0.0", {.res = "1.0.1", .tag = "v1"}, true, "1.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.ClearRequests();
    dialogs_.clear();
    ServeUrlList(c.needVersion);
    ServeResources(c.served);
    server_.Route("/notice", Reply{.body = "news"});
    Relaunch();
    URLSetting::NOTICE_URL = server_.Url("/notice");
    ASSERT_TRUE(RunLaunch());
    EXPECT_EQ(LuaGlobal("Started"), "v1");
    EXPECT_EQ(RequestsFor("/res/AssetBundles/AssetBundles"), c.manifestAsked ? 1u : 0u);
    EXPECT_TRUE(BundleRequests().empty());
    EXPECT_EQ(RequestsFor("/res/AssetBundles/assetbundls_size.bytes"), 0u);
    EXPECT_EQ(RequestsFor("/notice"), 0u);
    EXPECT_EQ(Read(PersistentFolder() / "res_version.bytes"), c.resVersion);
    // The update finish writes the server's manifest even with nothing to download.
    EXPECT_EQ(std::filesystem::exists(PersistentFolder() / "AssetBundles"), c.manifestAsked);
    EXPECT_TRUE(dialogs_.empty());
    std::filesystem::remove_all(PersistentFolder());
  }
}

// One bad bundle among several in flight: the others finish and are kept, nothing new
// starts, the update is marked failed, the player is told to restart and the
// application quits. The next launch wipes the persistent folder and updates again.
TEST_F(UpdateTest, OneFailedBundleEndsInRestartAndTheNextLaunchStartsOver) {
  // `fault` changes the answer for the first bundle asked for, or for `only` when set
  // (answered at once while the others are held until the fault was seen, then trickle).
  // `checkedLater`: the fault shows only when the bundle's check and write on a worker
  // end, so one more download may have started in the frame the bad bundle arrived.
  // `blocked`: a folder where the bundle's file would go, so that writing it fails.
  struct Case {
    const char* name;
    std::function<void(Reply&)> fault;
    bool checkedLater;
    std::string only = {};
    bool blocked = false;
  };
  const Case cases[] = {
      {"HTTP 500", [](Reply& r) { r = Reply{.status = 500, .body = "boom"}; }, false},
      {"connection cut mid-body", [](Reply& r) { r.cutAfter = r.body.size() / 2; }, false},
      {"content hash differs from the manifest's", [](Reply& r) { r.body[r.body.size() / 2] ^= 0x5a; }, true},
      {"the file cannot be written", [](Reply&) {}, true, "lua.assetbundle", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The server's threads may still answer after this case: they share what they use.
    auto bundleRequests = std::make_shared<std::atomic<int>>(0);
    auto faulty = std::make_shared<std::atomic<bool>>(true);
    testsupport::Gate& others = server_.NewGate();
    ServeResources({.res = "1.0.1", .tag = "v2", .changed = 8},
                   [bundleRequests, faulty, fault = c.fault, only = c.only, held = &others](const std::string& file,
                                                                                             Reply& r) {
      if (!file.ends_with(".assetbundle")) return;
      const bool chosen = only.empty() ? (*bundleRequests)++ == 0 : file == only;
      if (chosen && *faulty) {
        fault(r);
      } else {
        r.gate = held;
        Slow(r, 0.3);
      }
    });
    server_.ClearRequests();
    dialogs_.clear();
    if (c.blocked) dir_.Write("persistent/AssetBundles/" + c.only + "/in-the-way", "");
    Relaunch();
    // However slowly the machine sees the fault, the other downloads are still in flight.
    ASSERT_TRUE(StepAnswering([&] { return Logged("Error when downloading file : "); }));
    others.Open();
    ASSERT_TRUE(RunLaunch());
    ASSERT_TRUE(E().QuitRequested());
    EXPECT_FALSE(GameStarted());

    // The first batch only: nothing started after the failure was seen; every other
    // download in flight was kept.
    const size_t requested = BundleRequests().size();
    EXPECT_GE(requested, size_t(AssetBundleUpdater::MAX_DOWNLOAD_NUM));
    EXPECT_LE(requested, size_t(AssetBundleUpdater::MAX_DOWNLOAD_NUM + (c.checkedLater ? 1 : 0)));
    EXPECT_EQ(PersistentBundles().size(), requested - 1);
    EXPECT_EQ(SavedFailKey(), 1);
    EXPECT_EQ(Read(PersistentFolder() / "res_version.bytes"), "1.0.0");
    ASSERT_EQ(dialogs_.size(), 2u);
    EXPECT_EQ(dialogs_[1].title, "Network Error");
    EXPECT_EQ(dialogs_[1].button, "Restart");
    EXPECT_TRUE(Logged("Error when downloading file : ")) << c.name;
    // Nothing half-written is left, under the bundle's name or beside it.
    for (const auto& e : std::filesystem::recursive_directory_iterator(PersistentFolder())) {
      EXPECT_FALSE(engine::IsUnfinishedWrite(e.path())) << e.path();
    }

    // The next launch, the server mended.
    *faulty = false;
    std::vector<std::string> atNotice;
    bool askedAgain = false;
    onDialog_ = [&](const testsupport::ShownDialog& d) {
      if (d.title == "Update Notice") {
        askedAgain = true;
        atNotice = PersistentBundles();
      }
    };
    dialogs_.clear();
    Relaunch();
    ASSERT_TRUE(RunLaunch());
    onDialog_ = nullptr;
    EXPECT_TRUE(askedAgain);
    EXPECT_TRUE(atNotice.empty()) << "the persistent folder was not wiped";
    EXPECT_EQ(LuaGlobal("Started"), "v2");
    EXPECT_EQ(SavedFailKey(), 0);
    EXPECT_EQ(PersistentBundles().size(), 9u);
    std::filesystem::remove_all(PersistentFolder());
  }
}

TEST_F(UpdateTest, ANewerPackageOverAnOlderCacheWipesItBeforeResourcesInitialise) {
  // The cache of an older package: its own, updated scripts.
  PackVersion(dir_ / "old", {.res = "1.0.5", .tag = "v0"});
  std::filesystem::create_directories(PersistentFolder());
  for (const char* f : {"lua.assetbundle", "AssetBundles", "res_version.bytes"}) {
    std::filesystem::copy_file(dir_ / "old/AssetBundles" / f, PersistentFolder() / f);
  }
  dir_.Write("persistent/AssetBundles/app_version.bytes", "0.9.0");
  MakeServerUnreachable();
  Launch();
  ASSERT_TRUE(RunLaunch());
  EXPECT_EQ(LuaGlobal("HotfixTag"), "v1");
  EXPECT_EQ(LuaGlobal("Started"), "v1");
  EXPECT_FALSE(std::filesystem::exists(PersistentFolder() / "lua.assetbundle"));
  EXPECT_EQ(Read(PersistentFolder() / "app_version.bytes"), "1.0.0");
  EXPECT_EQ(Read(PersistentFolder() / "res_version.bytes"), "1.0.0");
}

TEST_F(UpdateTest, ASizeListLackingABundleCountsItAsZeroAndUpdates) {
  ServeResources({.res = "1.0.1", .tag = "v2", .changed = 2}, [](const std::string& file, Reply& r) {
    if (file != "assetbundls_size.bytes") return;
    std::string kept;
    size_t start = 0;
    while (start < r.body.size()) {
      size_t end = r.body.find('\n', start);
      if (end == std::string::npos) end = r.body.size();
      std::string line = r.body.substr(start, end - start);
      if (!line.starts_with("lua.assetbundle,")) kept += line + "\r\n";
      start = end + 1;
    }
    r.body = kept;
  });
  Launch();
  ASSERT_TRUE(RunLaunch());
  EXPECT_EQ(LuaGlobal("Started"), "v2");
  EXPECT_TRUE(Logged("no assetBundle size info : lua.assetbundle"));
}

// The process dies while bundles land: the fail key was saved before the first one was
// written, so the next launch discards them and runs the package's scripts, then updates.
TEST_F(UpdateTest, AProcessKilledMidDownloadIsTreatedLikeAFailedUpdate) {
  auto stall = std::make_shared<std::atomic<bool>>(true);  // shared with the server's threads
  ServeResources({.res = "1.0.1", .tag = "v2", .changed = 8}, [stall](const std::string& file, Reply& r) {
    if (!file.ends_with(".assetbundle")) return;
    // The last two names of the list are taken first: they land, the others stall.
    if (*stall && file != "lua.assetbundle" && file != "data/b07.assetbundle") r.delaySeconds = 60;
  });
  Launch();
  ASSERT_TRUE(StepAnswering([&] { return PersistentBundles().size() >= 2; }));
  EXPECT_EQ(SavedFailKey(), 1);
  EXPECT_TRUE(std::filesystem::exists(PersistentFolder() / "lua.assetbundle"));

  // A new process.
  std::string hotfixBeforeUpdate;
  onDialog_ = [&](const testsupport::ShownDialog& d) {
    if (d.title != "Update Notice") return;
    hotfixBeforeUpdate = LuaGlobal("HotfixTag");
    EXPECT_TRUE(PersistentBundles().empty());
    *stall = false;
  };
  Relaunch();
  ASSERT_TRUE(RunLaunch());
  onDialog_ = nullptr;
  EXPECT_EQ(hotfixBeforeUpdate, "v1");
  EXPECT_EQ(LuaGlobal("Started"), "v2");
  EXPECT_EQ(SavedFailKey(), 0);
}

// A server manifest that does not load, here because it names a bundle outside the
// bundle folder, is a failed manifest download: nothing is written anywhere, the
// player is asked to retry, and a good manifest then updates as usual.
TEST_F(UpdateTest, AServerManifestThatDoesNotLoadIsRetriedAndNothingLeavesTheFolder) {
  ServeResources({.res = "1.0.1", .tag = "v2", .changed = 1});
  const std::string good = Read(ServedFolder() / "AssetBundles");
  const std::string evil = testsupport::MakeBundle(
      {{"AssetBundleManifest",
        R"({"bundles":[{"name":"../../escape.assetbundle","hash":"00112233445566778899aabbccddeeff"}]})"}});
  server_.Route("/res/AssetBundles/AssetBundles", {Reply{.body = evil}, Reply{.body = evil}, Reply{.body = good}});
  Launch();
  ASSERT_TRUE(RunLaunch());
  EXPECT_EQ(LuaGlobal("Started"), "v2");
  EXPECT_EQ(RequestsFor("/res/AssetBundles/AssetBundles"), 3u);
  ASSERT_GE(dialogs_.size(), 3u);
  EXPECT_EQ(dialogs_[0].title, "Network Error");
  EXPECT_EQ(dialogs_[0].button, "Retry");
  EXPECT_EQ(dialogs_[1].button, "Retry");
  EXPECT_EQ(dialogs_[2].title, "Update Notice");
  EXPECT_TRUE(Logged("Download host manifest :  AssetBundles"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "escape.assetbundle"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "persistent" / "escape.assetbundle"));
}

// A failed server manifest or size list asks the player first: the "Retry" dialog is up
// before the failure is logged, and each press logs it and asks the server again.
TEST_F(UpdateTest, AFailedManifestOrSizeListShowsRetryBeforeItIsLoggedAndAskedAgain) {
  ServeResources({.res = "1.0.1", .tag = "v2", .changed = 1});
  auto countLogged = [](const std::string& text) {
    int n = 0;
    for (const std::string& line : services::Logger::PendingErrors()) n += testsupport::MessageOf(line).starts_with(text);
    return n;
  };
  // columns: the file whose download fails twice, the start of its log line
  const std::pair<std::string, std::string> cases[] = {
      {"AssetBundles", "Download host manifest :  AssetBundles\n from url : "},
      {"assetbundls_size.bytes", "Download assetBundles_size :  assetbundls_size.bytes\n from url : "},
  };
  for (const auto& [file, logged] : cases) {
    SCOPED_TRACE(file);
    const std::string path = "/res/AssetBundles/" + file;
    server_.Route(path, {Reply{.status = 500, .body = "down"}, Reply{.status = 500, .body = "down"},
                         Reply{.body = Read(ServedFolder() / file)}});
    const size_t asked = RequestsFor(path);
    std::vector<int> loggedWhileAsking;
    onDialog_ = [&](const testsupport::ShownDialog& d) {
      if (d.button == "Retry") loggedWhileAsking.push_back(countLogged(logged));
    };
    dialogs_.clear();
    std::filesystem::remove_all(PersistentFolder());
    Relaunch();
    ASSERT_TRUE(RunLaunch());
    onDialog_ = nullptr;
    EXPECT_EQ(loggedWhileAsking, (std::vector<int>{0, 1})) << "each failure is logged once its dialog was answered";
    EXPECT_EQ(countLogged(logged), 2);
    EXPECT_EQ(RequestsFor(path) - asked, 3u);
    EXPECT_EQ(LuaGlobal("Started"), "v2");
  }
}

// The updater from the scripts: its constants and its size text, replaced through the
// hotfix table before the update asks the player.
TEST_F(UpdateTest, ScriptsReplaceTheUpdatersSizeTextThroughTheHotfixTable) {
  ServeResources({.res = "1.0.1", .tag = "v2", .changed = 1});
  Launch();
  ASSERT_TRUE(StepAnswering([&] { return LuaGlobal("HotfixTag") == "v1"; }));
  LuaManager* host = E().FindObjectOfType<LuaManager>(true);
  auto r = host->GetLuaEnv()->DoString(R"(
    assert(AssetBundleUpdater.MAX_DOWNLOAD_NUM == 5 and AssetBundleUpdater.UPDATE_FAIL_KEY == "update_fail_key")
    assert(AssetBundleUpdater.KBSizeToString(1536) == "1.5M")
    assert(AssetBundleUpdater.KBSizeToString(1280) == "1.3M", AssetBundleUpdater.KBSizeToString(1280))
    assert(GameLaunch.launchPrefabPath == "UI/Prefabs/View/UILaunch.prefab")
    hotfix.set("AssetBundleUpdater", "KBSizeToString", function(kb) return "about " .. kb .. " KB" end))");
  ASSERT_TRUE(r.Ok()) << r.error->message;
  ASSERT_TRUE(RunLaunch());
  ASSERT_FALSE(dialogs_.empty());
  EXPECT_TRUE(dialogs_[0].content.starts_with("This update need consume about ")) << dialogs_[0].content;
  EXPECT_TRUE(dialogs_[0].content.ends_with(" KB data.")) << dialogs_[0].content;
  EXPECT_EQ(LuaGlobal("Started"), "v2");
  EXPECT_EQ(engine::hotfix::MissingSlots(), std::vector<std::string>{});
}

// The size step's sum over a list as long as a large server's (its timing is in
// bench/update_scale_bench.cpp): the first line of a name counts, bad lines count 0 and
// are logged, a name without a line is logged, a total past 32 bits is held at the limit.
TEST_F(UpdateTest, SizeListOfAHundredThousandBundlesSumsTheNamesAsked) {
  std::string list;
  std::vector<std::string> names;
  int64_t expected = 0;
  for (int i = 0; i < 100000; ++i) {
    const std::string name = fmt::format("data/b{:06}.assetbundle", i);
    list += fmt::format("{},{}\r\n", name, i % 50);
    if (i % 3 == 0) {
      names.push_back(name);
      expected += i % 50;
    }
  }
  list += "data/b000003.assetbundle,999999\n\nno comma here\ndata/bad.assetbundle,12x\n";
  names.push_back("data/bad.assetbundle");
  names.push_back("data/unlisted.assetbundle");
  EXPECT_EQ(AssetBundleUpdater::SumDownloadSizes(list, names), expected) << "the first line of b000003 counts";
  EXPECT_TRUE(Logged("line empty!"));
  EXPECT_TRUE(Logged("line split err : no comma here"));
  EXPECT_TRUE(Logged("size TryParse err : data/bad.assetbundle,12x"));
  EXPECT_TRUE(Logged("no assetBundle size info : data/unlisted.assetbundle"));
  EXPECT_FALSE(Logged("no assetBundle size info : data/b"));

  const std::vector<std::string> big = {"a", "b"};
  EXPECT_EQ(AssetBundleUpdater::SumDownloadSizes("a,2147483000\nb,2147483000", big), INT32_MAX);
  EXPECT_EQ(AssetBundleUpdater::SumDownloadSizes("", {}), 0);
}

TEST(KBSizeToString, KilobytesBelow1024MegabytesWithOneDecimalAbove) {
  // columns: kilobytes, the text; a half tenth rounds away from zero (1280 KB is 1.25 MB)
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0K"},       {512, "512K"},   {1023, "1023K"}, {1024, "1.0M"},   {1536, "1.5M"},
      {10342, "10.1M"}, {1279, "1.2M"}, {1280, "1.3M"},  {1792, "1.8M"},   {2304, "2.3M"},
      {3328, "3.3M"},  {1075, "1.0M"},  {1076, "1.1M"},  {1048064, "1023.5M"}, {INT32_MAX, "2097152.0M"},
  };
  for (auto [kb, text] : cases) EXPECT_EQ(AssetBundleUpdater::KBSizeToString(kb), text) << kb;
}

}  // namespace
