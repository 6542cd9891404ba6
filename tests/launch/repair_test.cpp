// Persistent data damaged between launches: a bundle cut short or swapped after a good
// update, a manifest that no longer loads, a preferences file lost after an interrupted
// update. Each launch still starts a game, repairs what it can (from the package, or from
// the resource server at the next update check), and writes nowhere but the data folder.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>

#include "LaunchFixture.h"
#include "launch/BuildUtils.h"
#include "resources/AssetBundleConfig.h"
#include "support/EngineFixture.h"

using launch::BuildUtils;
using testsupport::ContentVersion;
using testsupport::Reply;

namespace {

namespace fs = std::filesystem;

using testsupport::Read;

// Every file below a folder but one subfolder, with its size and time: what a launch
// must leave as it was.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> FilesOutside(const fs::path& root, const fs::path& allowed) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->path() == allowed) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) out[it->path().string()] = {it->file_size(), it->last_write_time()};
  }
  return out;
}

// Copies a folder tree with the files' times, as a backup and its restore keep them.
void CopyWithTimes(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
  for (const auto& e : fs::recursive_directory_iterator(from)) {
    if (e.is_regular_file()) fs::last_write_time(to / fs::relative(e.path(), from), e.last_write_time());
  }
}

class RepairTest : public testsupport::LaunchTest {
 protected:
  fs::path DataFolder() const { return dir_ / "persistent"; }
  fs::path RepairList() const { return PersistentFolder() / std::string(AssetBundles::AssetBundleConfig::RepairListFileName); }
  fs::path IncompleteMark() const { return PersistentFolder() / std::string(BuildUtils::UpdateIncompleteFileName); }
  bool Said(std::string_view text) const { return log_.Contains(text); }

  testsupport::LogCapture log_;
};

// After a good update to 1.0.1 (new scripts and two data bundles), one persistent file
// is damaged by hand. The next launch removes it and starts a game on the package's copy;
// the update check then takes the bundle from the server again (at the same resource
// version), at once when the server answers, else at the first launch that reaches it.
TEST_F(RepairTest, ADamagedPersistentBundleAfterAGoodUpdateHealsWithTheServerOrWithoutIt) {
  const ContentVersion v2{.res = "1.0.1", .tag = "v2", .changed = 2};
  ServeResources(v2);
  Launch();
  ASSERT_TRUE(RunLaunch(60));
  ASSERT_EQ(LuaGlobal("Started"), "v2");
  // The data folder is copied and changed only between processes, when nothing writes it.
  const fs::path good = dir_ / "good-data";
  Relaunch([&] { CopyWithTimes(DataFolder(), good); });
  ASSERT_TRUE(RunLaunch(60));

  const std::string view = "ui/prefabs/view.assetbundle";  // the same in both versions
  struct Case {
    const char* what;
    std::function<void()> damage;
    bool serverFirst;               // the first launch after the damage reaches the server
    std::string lineOnLaunch;       // the plain line of that launch
    std::string tagWithoutServer;   // what a launch without the server runs
    std::vector<std::string> again; // the bundles downloaded again
    bool listed = true;             // the bundle goes into the repair list
  };
  const Case cases[] = {
      {"scripts cut short, server answering",
       [&] { fs::resize_file(PersistentFolder() / "lua.assetbundle", fs::file_size(PersistentFolder() / "lua.assetbundle") / 2); },
       true,
       "The persistent bundle lua.assetbundle was damaged (it does not open as a bundle): removed; the package's older copy "
       "is used until the next update check downloads it again",
       "", {"lua.assetbundle"}},
      {"scripts cut short, server away first",
       [&] { fs::resize_file(PersistentFolder() / "lua.assetbundle", 100); }, false,
       "The persistent bundle lua.assetbundle was damaged (it does not open as a bundle): removed; the package's older copy "
       "is used until the next update check downloads it again",
       "v1", {"lua.assetbundle"}},
      {"scripts swapped for another version's good bundle (the hash tells)",
       [&] { fs::copy_file(PackageFolder() / "lua.assetbundle", PersistentFolder() / "lua.assetbundle",
                           fs::copy_options::overwrite_existing); },
       false, "The persistent bundle lua.assetbundle was damaged (its content hash ", "v1", {"lua.assetbundle"}},
      {"a bundle that matches the package's copy, cut short",
       [&] {
         fs::create_directories((PersistentFolder() / view).parent_path());
         std::string bytes = Read(PackageFolder() / view);
         std::ofstream(PersistentFolder() / view, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
       },
       true,
       "The persistent bundle ui/prefabs/view.assetbundle was damaged (it does not open as a bundle): removed; the "
       "package's copy is the same and is used",
       "", {}, false},
      {"the persistent manifest cut short",
       [&] { fs::resize_file(PersistentFolder() / "AssetBundles", 10); }, false,
       "The persistent manifest AssetBundles does not load: the persistent bundles are discarded and the package's are used",
       "v1", {"data/b00.assetbundle", "data/b01.assetbundle", "lua.assetbundle"}, false},
  };
  const std::string startup = E().GetSettings().GetString("startup_url_release");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> before;
    auto damaged = [&] {
      CopyWithTimes(good, DataFolder());
      c.damage();
      before = FilesOutside(dir_.Path(), DataFolder());
      server_.ClearRequests();
      dialogs_.clear();
      log_.Clear();
    };

    if (c.serverFirst) {
      Relaunch(damaged);
    } else {
      MakeServerUnreachable();
      Relaunch(damaged);
      ASSERT_TRUE(RunLaunch());
      EXPECT_FALSE(E().QuitRequested());
      EXPECT_EQ(LuaGlobal("Started"), c.tagWithoutServer);
      EXPECT_TRUE(Said(c.lineOnLaunch)) << "no line saying how the bundle is served";
      EXPECT_TRUE(BundleRequests().empty());
      EXPECT_EQ(fs::exists(RepairList()), c.listed);
      E().MutableSettings().Set("startup_url_release", startup);
      log_.Clear();
      Relaunch();
    }
    ASSERT_TRUE(RunLaunch(60));
    EXPECT_FALSE(E().QuitRequested());
    EXPECT_EQ(LuaGlobal("Started"), "v2");
    EXPECT_EQ(LuaGlobal("HotfixTag"), "v2");
    if (c.serverFirst) {
      EXPECT_TRUE(Said(c.lineOnLaunch)) << "no line saying how the bundle is served";
    }
    std::vector<std::string> requested = BundleRequests();
    std::sort(requested.begin(), requested.end());
    EXPECT_EQ(requested, c.again);
    EXPECT_EQ(dialogs_.size(), c.again.empty() ? 0u : 1u) << "only a download asks";
    for (const std::string& b : {std::string("lua.assetbundle"), std::string("data/b00.assetbundle")}) {
      EXPECT_TRUE(Read(PersistentFolder() / b) == Read(ServedFolder() / b)) << b << " is not the server's";
    }
    EXPECT_FALSE(fs::exists(PersistentFolder() / view)) << "a bundle the package has right stays out of the folder";
    EXPECT_FALSE(fs::exists(RepairList()));
    EXPECT_EQ(Read(PersistentFolder() / "res_version.bytes"), "1.0.1");
    EXPECT_EQ(FilesOutside(dir_.Path(), DataFolder()), before) << "a file outside the data folder changed";

    // Healed for good: the next launch has nothing to remove or download.
    server_.ClearRequests();
    log_.Clear();
    Relaunch();
    ASSERT_TRUE(RunLaunch(60));
    EXPECT_EQ(LuaGlobal("Started"), "v2");
    EXPECT_TRUE(BundleRequests().empty());
    EXPECT_FALSE(Said("was damaged"));
  }
}

// An update interrupted with bundles on disk, then the preferences file lost or damaged
// before the next launch (so "update_fail_key" reads as 0): the persistent mark still
// makes that launch discard the half-applied update, which it then makes whole.
TEST_F(RepairTest, ALostOrDamagedPreferencesFileAfterAnInterruptedUpdateStillWipes) {
  auto stall = std::make_shared<std::atomic<bool>>(true);  // shared with the server's threads
  ServeResources({.res = "1.0.1", .tag = "v2", .changed = 8}, [stall](const std::string& file, Reply& r) {
    if (!file.ends_with(".assetbundle")) return;
    // The last two names of the list are taken first: they land, the others stall.
    if (*stall && file != "lua.assetbundle" && file != "data/b07.assetbundle") r.delaySeconds = 60;
  });
  const fs::path prefs = DataFolder() / "prefs.json";
  const std::pair<const char*, std::function<void()>> damages[] = {
      {"garbage", [&] { std::ofstream(prefs, std::ios::trunc) << "{\"values\": {\"update_fail_key\": "; }},
      {"emptied", [&] { std::ofstream(prefs, std::ios::trunc); }},
      {"removed", [&] { fs::remove(prefs); }},
  };
  for (const auto& [what, damage] : damages) {
    SCOPED_TRACE(what);
    *stall = true;
    log_.Clear();
    Relaunch([&] { fs::remove_all(DataFolder()); });
    ASSERT_TRUE(StepAnswering([&] { return PersistentBundles().size() >= 2; }));
    ASSERT_EQ(SavedFailKey(), 1);
    ASSERT_TRUE(fs::exists(IncompleteMark())) << "no mark in the persistent folder during the download";

    std::vector<std::string> atNotice = {"not asked"};
    std::string hotfixAtNotice;
    onDialog_ = [&](const testsupport::ShownDialog& d) {
      if (d.title != "Update Notice") return;
      atNotice = PersistentBundles();
      hotfixAtNotice = LuaGlobal("HotfixTag");
      *stall = false;
    };
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> before;
    Relaunch([&] {
      damage();
      before = FilesOutside(dir_.Path(), DataFolder());
    });
    ASSERT_TRUE(RunLaunch(60));
    onDialog_ = nullptr;
    EXPECT_TRUE(Said("The last resource update did not finish (the persistent folder holds its mark, the stored preferences "
                     "do not)"));
    EXPECT_TRUE(atNotice.empty()) << "the half-applied update was not discarded";
    EXPECT_EQ(hotfixAtNotice, "v1");
    EXPECT_EQ(LuaGlobal("Started"), "v2");
    EXPECT_EQ(PersistentBundles().size(), 9u);
    EXPECT_FALSE(fs::exists(IncompleteMark())) << "the finished update left its mark";
    EXPECT_EQ(SavedFailKey(), 0);
    EXPECT_EQ(FilesOutside(dir_.Path(), DataFolder()), before) << "a file outside the data folder changed";
  }
}

}  // namespace
