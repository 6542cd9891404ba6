// The content loop end to end: `ironvale serve`'s server in this process, on a free
// loopback port, packing real content folders; the whole launcher with the real Lua host
// against it; and the development reload, which takes a saved script into the running
// host and starts the game again on it.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>

#include "LaunchFixture.h"
#include "devserver/DevServer.h"
#include "launch/ChannelManager.h"
#include "launch/Config.h"
#include "luahost/LuaManager.h"
#include "support/StepUntil.h"

using launch::Config;
using luahost::LuaManager;
using testsupport::ContentVersion;
using testsupport::Reply;

namespace {

namespace fs = std::filesystem;

using testsupport::Read;

class DevReloadTest : public testsupport::LaunchTest {
 protected:
  ~DevReloadTest() override {
    if (server_dev_) server_dev_->Stop();
  }

  // Serves `content` as `ironvale serve --watch` would, quick to notice changes, and
  // points the start-up address at it.
  void Serve(const fs::path& content) {
    devserver::ServeOptions o;
    o.contentDir = content;
    o.servedDir = dir_ / "serve";
    o.luaKey = E().GetSettings().GetString("lua_key");
    o.netCheckSwitch = "1,1,1";
    o.pollSeconds = 0.05;
    o.settleSeconds = 0.1;
    o.print = [this](const std::string& line) {
      std::lock_guard lock(printedMutex_);
      printed_.push_back(line);
    };
    server_dev_ = std::make_unique<devserver::DevServer>(o);
    engine::Status started = server_dev_->Start();
    ASSERT_TRUE(started) << started.Error();
    ASSERT_TRUE(server_dev_->LastPackOk());
    server_dev_->StartWatching();
    E().MutableSettings().Set("startup_url_release", server_dev_->BaseUrl() + "release");
  }

  void EnableDevReload() {
    E().MutableSettings().Set("dev_reload.enabled", true);
    E().MutableSettings().Set("dev_reload.poll_seconds", 0.2);
  }

  bool Printed(std::string_view text) {
    std::lock_guard lock(printedMutex_);
    for (const std::string& line : printed_) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::string PrintedLines() {
    std::lock_guard lock(printedMutex_);
    std::string all;
    for (const std::string& line : printed_) all += line + "\n";
    return all;
  }

  // Steps frames, answering dialogs, for `seconds` of game time.
  void StepFor(double seconds) {
    const double until = E().Clock().unscaledNow + seconds;
    StepAnswering([&] { return E().Clock().unscaledNow >= until; }, seconds + 20);
  }

  LuaManager& Host() { return *E().FindObjectOfType<LuaManager>(true); }

  std::unique_ptr<devserver::DevServer> server_dev_;
  std::mutex printedMutex_;
  std::vector<std::string> printed_;
};

TEST_F(DevReloadTest, ARunAgainstTheServedContentUpdatesToIt) {
  Serve(WriteContent({.res = "1.0.1", .tag = "v2", .changed = 2}));
  EXPECT_EQ(server_dev_->Version(), "1.0.1");
  Launch();
  ASSERT_TRUE(RunLaunch());
  ASSERT_FALSE(E().QuitRequested());
  EXPECT_EQ(LuaGlobal("Started"), "v2");
  EXPECT_EQ(LuaGlobal("HotfixTag"), "v2");
  EXPECT_EQ(Read(PersistentFolder() / "res_version.bytes"), "1.0.1");
  EXPECT_EQ(Read(PersistentFolder() / "AssetBundles"), Read(dir_ / "serve/AssetBundles/AssetBundles"));
  // An ordinary run asks before it downloads.
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].title, "Update Notice");
}

// Served content equal to the package: nothing to do at launch. A saved script reaches
// the running host: serve repacks under the next version, the host downloads the changed
// bundle, restarts the Lua host and GameMain.Start runs again with the new text. A script
// that does not compile, or a duplicate asset path, is reported by serve and changes
// nothing: the served version and the running scripts stay.
TEST_F(DevReloadTest, ASavedScriptReachesTheRunningHostAndBrokenContentStaysOnTheServer) {
  const fs::path content = WriteContent({});
  Serve(content);
  EXPECT_EQ(server_dev_->Version(), "1.0.0");
  EnableDevReload();
  Launch();
  ASSERT_TRUE(RunLaunch());
  EXPECT_EQ(LuaGlobal("Started"), "v1");
  EXPECT_TRUE(Config::DevReload);
  EXPECT_EQ(RequestsFor("/res/AssetBundles/AssetBundles"), 0u);

  WriteGameMain(content, "v2");
  ASSERT_TRUE(StepAnswering([&] { return LuaGlobal("Started") == "v2"; }, 20)) << PrintedLines();
  EXPECT_EQ(server_dev_->Version(), "1.0.1");
  EXPECT_TRUE(Printed("changed AssetsPackage/Lua/GameMain.lua")) << PrintedLines();
  EXPECT_TRUE(Printed("resource version 1.0.1 (was 1.0.0); changed lua.assetbundle")) << PrintedLines();
  EXPECT_EQ(LuaGlobal("HotfixTag"), "v1");  // the hotfix entry ran again on the new machine
  EXPECT_EQ(Read(PersistentFolder() / "res_version.bytes"), "1.0.1");
  EXPECT_EQ(GameChannel::ChannelManager::instance().resVersion, "1.0.1");
  EXPECT_TRUE(Host().HasGameStart());
  EXPECT_FALSE(E().QuitRequested());
  EXPECT_TRUE(dialogs_.empty()) << dialogs_[0].title;
  EXPECT_EQ(SavedFailKey(), 0);

  // Columns: what breaks the content, what serve prints about it.
  struct Row {
    const char* what;
    std::function<void()> breakIt, mendIt;
    const char* printed;
  } rows[] = {
      {"a Lua syntax error",
       [&] { std::ofstream(content / "AssetsPackage/Lua/GameMain.lua", std::ios::trunc) << "GameMain = {}\nfunction GameMain.Start(\n"; },
       [&] { WriteGameMain(content, "v2"); }, "AssetsPackage/Lua/GameMain.lua:3:"},
      {"a duplicate asset path",
       [&] { std::ofstream(content / "AssetsPackage/UI/Prefabs/View/uilaunch.prefab") << "{}"; },
       [&] { fs::remove(content / "AssetsPackage/UI/Prefabs/View/uilaunch.prefab"); }, "without regard to letter case"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Host().SafeDoString("probe = 'same machine'");
    const std::string served = Read(dir_ / "serve/AssetBundles/lua.assetbundle");
    r.breakIt();
    // serve prints what broke, then that it keeps the last good pack: wait for both, as
    // on a loaded machine the second line may come a step after the first.
    constexpr std::string_view kKept = "the served folder keeps resource version 1.0.1, the last good pack";
    ASSERT_TRUE(StepAnswering([&] { return Printed(r.printed) && Printed(kKept); }, 20)) << PrintedLines();
    // Several checks of the host find nothing newer.
    StepFor(1.0);
    EXPECT_EQ(server_dev_->Version(), "1.0.1");
    EXPECT_EQ(Read(dir_ / "serve/AssetBundles/res_version.bytes"), "1.0.1");
    EXPECT_EQ(Read(dir_ / "serve/AssetBundles/lua.assetbundle"), served);
    EXPECT_EQ(LuaGlobal("probe"), "same machine");
    EXPECT_EQ(LuaGlobal("Started"), "v2");
    {
      std::lock_guard lock(printedMutex_);
      printed_.clear();
    }
    r.mendIt();
    ASSERT_TRUE(StepAnswering([&] { return Printed("packed "); }, 20)) << PrintedLines();
  }
}

// A failed download in a development run does not quit, asks nothing, and is tried again
// at the next check.
TEST_F(DevReloadTest, AFailedReloadDownloadIsPrintedAndTriedAgainAtTheNextCheck) {
  ServeUrlList();
  ServeResources({});
  EnableDevReload();
  Launch();
  ASSERT_TRUE(RunLaunch());
  EXPECT_EQ(LuaGlobal("Started"), "v1");

  // Shared with the server's threads, which answer until the server stops.
  auto luaAsked = std::make_shared<std::atomic<int>>(0);
  ServeResources({.res = "1.0.1", .tag = "v2"}, [luaAsked](const std::string& file, Reply& r) {
    if (file == "lua.assetbundle" && (*luaAsked)++ == 0) r = Reply{.status = 500, .body = "down"};
  });
  ASSERT_TRUE(StepAnswering([&] { return LuaGlobal("Started") == "v2"; }, 20));
  EXPECT_EQ(luaAsked->load(), 2);
  EXPECT_TRUE(Logged("Error when downloading file : lua.assetbundle"));
  EXPECT_FALSE(E().QuitRequested());
  EXPECT_TRUE(dialogs_.empty());
  EXPECT_EQ(Read(PersistentFolder() / "res_version.bytes"), "1.0.1");
  EXPECT_EQ(SavedFailKey(), 0);
}

// The game started before its server: the launch finds no URL list and starts the
// package's game; the checks that follow read the URL list again and find the server
// once it serves.
TEST_F(DevReloadTest, ARunStartedBeforeItsServerFindsItOnceItServes) {
  server_.Route("/release/res_version.txt", Reply{.status = 404, .body = "not yet"});
  EnableDevReload();
  Launch();
  ASSERT_TRUE(RunLaunch());
  EXPECT_EQ(LuaGlobal("Started"), "v1");
  StepFor(1.0);
  EXPECT_EQ(LuaGlobal("Started"), "v1");

  ServeUrlList();
  ServeResources({.res = "1.0.1", .tag = "v2"});
  ASSERT_TRUE(StepAnswering([&] { return LuaGlobal("Started") == "v2"; }, 20));
  EXPECT_GE(RequestsFor("/release/res_version.txt"), 3u);
  EXPECT_TRUE(dialogs_.empty());
  EXPECT_EQ(Read(PersistentFolder() / "res_version.bytes"), "1.0.1");
}

}  // namespace
