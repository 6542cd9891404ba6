// `ironvale serve`'s server: the demo content packed and served on loopback, the
// resource version across repacks and sessions, failed packs that leave the last good
// output served, and watching that repacks once per burst of saves.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "devserver/DevServer.h"
#include "devserver/ResourceVersion.h"
#include "devserver/ServedFolder.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;
using devserver::ResourceVersion;

// Passed to the servers as their Lua key; the tests compare bundles as bytes and do not unpack
// them.
constexpr const char* kKey = "Ir0nVale#Tank";

// A file that cannot be read gives an empty string, the same as an empty file.
std::string Read(const fs::path& p) {
  return engine::ReadWholeFile(p).ValueOr(std::string());
}

// The stream is a temporary that closes at the end of its statement, so the text is written out
// before the caller goes on to repack.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Columns: the text, the version it reads as (empty: not a version).
TEST(ResourceVersion, ReadsThreeWholeNumbersAndRisesByOneWithCarry) {
  const std::pair<const char*, const char*> rows[] = {
      {"1.0.0", "1.0.0"}, {" 2.10.3\n", "2.10.3"}, {"1.0", ""},     {"1.0.0.1", ""}, {"1.-1.0", ""},
      {"1..0", ""},       {"a.b.c", ""},           {"1.0.0x", ""},  {"", ""},        {"1.0.2147483648", ""},
  };
  for (const auto& [text, read] : rows) {
    // Blanks around the numbers are dropped, but each row that is not exactly three whole numbers
    // from 0 to 2147483647 gives no version; the last row is one above that limit.
    std::optional<ResourceVersion> v = ResourceVersion::Parse(text);
    EXPECT_EQ(v ? v->ToString() : "", read) << text;
  }
  EXPECT_EQ(ResourceVersion::Parse("1.0.9")->Next()->ToString(), "1.0.10");
  EXPECT_EQ(ResourceVersion::Parse("1.2.2147483647")->Next()->ToString(), "1.3.0");
  EXPECT_EQ(ResourceVersion::Parse("1.2147483647.2147483647")->Next()->ToString(), "2.0.0");
  // With all three numbers at the limit there is nothing left to carry into, so there is no next
  // version.
  EXPECT_FALSE(ResourceVersion::Parse("2147483647.2147483647.2147483647")->Next());
  // An earlier number outweighs a later one: 1.1.0 is higher although 10 is more than 0.
  EXPECT_LT(*ResourceVersion::Parse("1.0.10"), *ResourceVersion::Parse("1.1.0"));
}

// Columns: the published version (empty: none), whether the output is the same, the
// content's version, the version served.
TEST(ResourceVersion, TheServedVersionRisesWithNewOutputAndNeverFallsBelowTheContents) {
  const std::tuple<const char*, bool, const char*, const char*> rows[] = {
      {"", false, "1.0.0", "1.0.0"},     {"1.0.3", true, "1.0.0", "1.0.3"}, {"1.0.3", false, "1.0.0", "1.0.4"},
      {"1.0.3", false, "2.0.0", "2.0.0"}, {"1.0.3", true, "1.1.0", "1.1.0"},
  };
  for (const auto& [published, same, content, served] : rows) {
    std::optional<ResourceVersion> p =
        *published ? ResourceVersion::Parse(published) : std::optional<ResourceVersion>();
    // Unchanged output keeps the published version and new output takes the next one, but a higher
    // content version wins in both cases: 1.0.3 with new output gives 1.0.4, or 2.0.0 when the
    // content says 2.0.0.
    EXPECT_EQ(devserver::ChooseVersion(p, same, *ResourceVersion::Parse(content))->ToString(), served)
        << published << " " << same << " " << content;
  }
}

// Runs one server at a time on a served folder that outlives it. Calling StartServer again on the
// same folder is what the tests call a new session. Printed lines are collected under a mutex, and
// tests wait on them to learn what the server has done.
class DevServerTest : public ::testing::Test {
 protected:
  DevServerTest() { engine::Log::SetConsoleEcho(false); }
  // Stops the server first because its print callback uses mutex_, changed_ and printed_. They are
  // declared after server_ and so are destroyed before it; a line printed in between would touch
  // dead members.
  ~DevServerTest() override {
    if (server_) server_->Stop();
  }

  // A copy of the demo content that a test may change.
  fs::path CopyDemo() {
    fs::path content = dir_ / "content";
    fs::copy(IRONVALE_DEMO_CONTENT, content, fs::copy_options::recursive);
    return content;
  }

  // A new server (a new session) on the served folder; false when it cannot serve.
  bool StartServer(const fs::path& content, int port = 0) {
    // The old server has to stop before a new one packs into the same served folder.
    if (server_) server_->Stop();
    devserver::ServeOptions o;
    o.contentDir = content;
    o.servedDir = served_;
    o.luaKey = kKey;
    // Port 0 lets the system pick a free port, so tests ask server_->Port() for the real one.
    o.port = port;
    o.netCheckSwitch = "0,1,1";
    o.pollSeconds = 0.05;
    // Longer than the 50 ms pauses in the burst test, so those saves fall into one repack, and
    // shorter than its one-second wait for a second repack.
    o.settleSeconds = 0.5;
    // May be called from the server's own thread while a test reads the lines, hence the lock; the
    // notification wakes WaitPrinted.
    o.print = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      printed_.push_back(line);
      changed_.notify_all();
    };
    server_ = std::make_unique<devserver::DevServer>(o);
    engine::Status started = server_->Start();
    // Kept so that a failed ASSERT on StartServer can print the reason.
    error_ = started.Error();
    return started.Ok();
  }

  httplib::Result Get(const std::string& path) {
    httplib::Client client("127.0.0.1", server_->Port());
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    return client.Get(path.c_str());
  }
  // Gives -1 when no response came at all, so a lost connection cannot pass for a 404.
  int Status(const std::string& path) {
    httplib::Result r = Get(path);
    return r ? r->status : -1;
  }
  // Any answer but 200 becomes text such as "<404>", which shows the status in a failed comparison
  // and does not equal the empty string that Read gives for an absent file.
  std::string Body(const std::string& path) {
    httplib::Result r = Get(path);
    return r && r->status == 200 ? r->body : std::string("<") + std::to_string(r ? r->status : -1) + ">";
  }

  // Waits (wall clock) until a printed line holds `text`.
  ::testing::AssertionResult WaitPrinted(std::string_view text, double seconds = 10) {
    std::unique_lock lock(mutex_);
    // The condition is tested before any waiting, so lines printed earlier count, and a time of 0
    // asks whether the line is already there.
    if (changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
          return std::any_of(printed_.begin(), printed_.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
        })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no printed line held \"" << text << "\" within " << testsupport::SecondsText(seconds);
  }
  // Returns a copy, so callers can go through the lines without holding the lock.
  std::vector<std::string> Printed() {
    std::lock_guard lock(mutex_);
    return printed_;
  }
  std::string PrintedText() {
    std::string all;
    for (const std::string& l : Printed()) all += l + "\n";
    return all;
  }
  // Counts lines that hold the text, not occurrences: a line with it twice adds one.
  size_t CountPrinted(std::string_view text) {
    size_t n = 0;
    for (const std::string& l : Printed()) n += l.find(text) != std::string::npos;
    return n;
  }
  // WaitPrinted searches everything since the last clear, so a test clears first when an older
  // line could match.
  void ClearPrinted() {
    std::lock_guard lock(mutex_);
    printed_.clear();
  }

  testsupport::TempDir dir_;
  // Built from dir_, which therefore has to be declared above it.
  fs::path served_ = dir_ / "served";
  std::unique_ptr<devserver::DevServer> server_;
  std::string error_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> printed_;
};

TEST_F(DevServerTest, ServesTheDemoContentAndNothingOutsideTheServedFolder) {
  ASSERT_TRUE(StartServer(IRONVALE_DEMO_CONTENT)) << error_;
  ASSERT_TRUE(server_->LastPackOk()) << PrintedText();
  EXPECT_GT(server_->Port(), 0);
  EXPECT_EQ(server_->BaseUrl(), "http://127.0.0.1:" + std::to_string(server_->Port()) + "/");
  EXPECT_EQ(server_->Version(), "1.0.0");

  for (const char* channel : {"/release/res_version.txt", "/test/res_version.txt"}) {
    // Parsing without exceptions turns bad text into a value that is no object, so the next line
    // fails and names the channel instead of the test ending in a throw.
    nlohmann::json list = nlohmann::json::parse(Body(channel), nullptr, false);
    ASSERT_TRUE(list.is_object()) << channel;
    EXPECT_EQ(list["NeedVersion"], "1.0.0");
    EXPECT_EQ(list["Url"], server_->BaseUrl());
    EXPECT_EQ(list["NetCheckSwitch"], "0,1,1");
    // The leading slash is cut off because joining a path with an absolute one would discard
    // served_.
    EXPECT_EQ(Body(channel), Read(served_ / std::string(channel).substr(1)));
  }
  EXPECT_EQ(Body("/AssetBundles/res_version.bytes"), "1.0.0");
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(served_ / "AssetBundles")) {
    if (!e.is_regular_file()) continue;
    ++files;
    // The path below AssetBundles with forward slashes is also the rest of the file's URL, folders
    // included.
    const std::string name = e.path().lexically_relative(served_ / "AssetBundles").generic_string();
    EXPECT_EQ(Body("/AssetBundles/" + name), Read(e.path())) << name;
  }
  EXPECT_EQ(files, 9u);  // 4 bundles (the mapping one too), the manifest, the size list, 3 version files

  // Placed beside the served folder, where "/AssetBundles/%2e%2e/%2e%2e/secret.txt" would lead: up
  // from AssetBundles to served, then up to the temporary folder. The file really exists, so a 404
  // for that path means it was refused.
  Write(dir_ / "secret.txt", "private");
  for (const char* path : {"/", "/AssetBundles/", "/AssetBundles", "/AssetBundles/../release/res_version.txt",
                           "/AssetBundles/%2e%2e/%2e%2e/secret.txt", "/AssetBundles/..%2f..%2fsecret.txt",
                           "/AssetBundles//etc/passwd", "/AssetBundles/lua.assetbundle.tmp", "/release/", "/release/other.txt",
                           "/served/AssetBundles/lua.assetbundle", "/etc/passwd"}) {
    EXPECT_EQ(Status(path), 404) << path;
  }
}

// Sessions on one served folder: the first serves the content's own version; every new
// output the next one, also after a restart; an unchanged restart keeps the version.
TEST_F(DevServerTest, TheServedVersionRisesWithEveryNewOutputAlsoAcrossSessions) {
  const fs::path content = CopyDemo();
  const fs::path gameMain = content / "AssetsPackage/Lua/GameMain.lua";
  const std::string original = Read(gameMain);
  // Columns: what changes before the session, the version served, whether the Lua bundle
  // served is the one of the content as it first was.
  struct Row {
    const char* what;
    std::function<void()> change;
    const char* version;
  } rows[] = {
      {"first session", [] {}, "1.0.0"},
      {"unchanged restart", [] {}, "1.0.0"},
      {"a script edited", [&] { Write(gameMain, original + "-- edited\n"); }, "1.0.1"},
      {"unchanged restart after an edit", [] {}, "1.0.1"},
      {"the edit undone: new output again", [&] { Write(gameMain, original); }, "1.0.2"},
      {"a folder removed", [&] { fs::remove_all(content / "AssetsPackage/UI/Prefabs/Common"); }, "1.0.3"},
      {"the content's version raised", [&] { Write(content / "res_version.bytes", "2.0.0"); }, "2.0.0"},
  };
  // The rows build on each other and must run in this order. Undoing the edit gives 1.0.2 and not
  // 1.0.0, because output is compared with what was published last, not with older sessions.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Nothing is watching in this test, so the change is packed when the next session starts.
    r.change();
    ASSERT_TRUE(StartServer(content)) << error_;
    EXPECT_TRUE(server_->LastPackOk()) << PrintedText();
    EXPECT_EQ(server_->Version(), r.version) << PrintedText();
    EXPECT_EQ(Body("/AssetBundles/res_version.bytes"), r.version);
    nlohmann::json list = nlohmann::json::parse(Body("/release/res_version.txt"), nullptr, false);
    // Each session may get another port and so another URL, yet the unchanged rows keep their
    // version: the URL does not count as new output.
    EXPECT_EQ(list["Url"], server_->BaseUrl()) << "the URL list names this session's port";
  }
  // The removed folder's bundle is gone from the served folder and is not served.
  EXPECT_FALSE(fs::exists(served_ / "AssetBundles/ui/prefabs/common.assetbundle"));
  EXPECT_EQ(Status("/AssetBundles/ui/prefabs/common.assetbundle"), 404);
  // The lines are not cleared in this test, so the one from the row that removed the folder is
  // still there.
  EXPECT_NE(PrintedText().find("removed ui/prefabs/common.assetbundle"), std::string::npos) << PrintedText();
}

// Columns: how the content is broken, what the printed error says.
TEST_F(DevServerTest, AFailedPackIsPrintedAndLeavesTheLastGoodFilesAndVersion) {
  const fs::path content = CopyDemo();
  ASSERT_TRUE(StartServer(content)) << error_;
  // Moves the served version to 1.0.1, so that keeping the last good version can be told from
  // falling back to the content's own 1.0.0.
  Write(content / "AssetsPackage/Lua/GameMain.lua", Read(content / "AssetsPackage/Lua/GameMain.lua") + "-- 1\n");
  ASSERT_TRUE(server_->Repack().Ok());
  ASSERT_EQ(server_->Version(), "1.0.1");
  const std::string lua = Read(served_ / "AssetBundles/lua.assetbundle");
  const std::string manifest = Read(served_ / "AssetBundles/AssetBundles");

  struct Row {
    const char* what;
    std::function<void(const fs::path&)> breakIt;
    std::string printed;
  } rows[] = {
      {"a Lua syntax error",
       [](const fs::path& c) { Write(c / "AssetsPackage/Lua/Common/Main.lua", "function Update()\n  if x then\nend\n"); },
       (content / "AssetsPackage/Lua/Common/Main.lua").string() + ":4: 'end' expected (to close 'function' at line 1)"},
      {"a duplicate asset path",
       [](const fs::path& c) { Write(c / "AssetsPackage/UI/Prefabs/View/uilaunch.prefab", "{}"); },
       "maps to package path UI/Prefabs/View/uilaunch.prefab like"},
      {"a resource version that is not one", [](const fs::path& c) { Write(c / "res_version.bytes", "1.0"); },
       "res_version.bytes: '1.0' is not a resource version"},
  };
  // Copied after the edit that made 1.0.1; restoring the demo content instead would bring back a
  // different script.
  const fs::path pristine = dir_ / "pristine";
  fs::copy(content, pristine, fs::copy_options::recursive);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Drops the lines of the row before, so the checks with a time of 0 can match only what this
    // repack prints.
    ClearPrinted();
    r.breakIt(content);
    // Packs within the call, so its lines are already printed when it returns and need no waiting.
    devserver::Publication p = server_->Repack();
    EXPECT_FALSE(p.Ok());
    EXPECT_NE(p.error.find(r.printed), std::string::npos) << p.error;
    EXPECT_TRUE(WaitPrinted(r.printed, 0)) << PrintedText();
    EXPECT_TRUE(WaitPrinted("the served folder keeps resource version 1.0.1, the last good pack", 0)) << PrintedText();
    EXPECT_EQ(server_->Version(), "1.0.1");
    EXPECT_EQ(Body("/AssetBundles/res_version.bytes"), "1.0.1");
    EXPECT_EQ(Body("/AssetBundles/lua.assetbundle"), lua);
    EXPECT_EQ(Read(served_ / "AssetBundles/AssetBundles"), manifest);
    // A new session on broken content serves the last good output too.
    ASSERT_TRUE(StartServer(content)) << error_;
    // Start succeeds even though its pack failed: its status tells whether the server can serve,
    // and LastPackOk tells about the pack.
    EXPECT_FALSE(server_->LastPackOk());
    EXPECT_EQ(server_->Version(), "1.0.1");
    EXPECT_EQ(Body("/AssetBundles/lua.assetbundle"), lua);
    // Removed first because copying back over the folder would leave files that a row had added,
    // such as uilaunch.prefab.
    fs::remove_all(content);
    fs::copy(pristine, content, fs::copy_options::recursive);
  }

  // Broken content and nothing served before: nothing is served at all.
  fs::remove_all(served_);
  // The open bracket breaks the script, and with the served folder gone there is no earlier output
  // to fall back on.
  Write(content / "AssetsPackage/Lua/GameMain.lua", "GameMain = (\n");
  ASSERT_TRUE(StartServer(content)) << error_;
  EXPECT_FALSE(server_->LastPackOk());
  EXPECT_EQ(server_->Version(), "");
  EXPECT_TRUE(WaitPrinted("the served folder holds no good pack yet", 0)) << PrintedText();
  EXPECT_EQ(Status("/release/res_version.txt"), 404);
  EXPECT_EQ(Status("/AssetBundles/res_version.bytes"), 404);
}

// Several files saved in a burst give one repack under one new version, and the line
// before it names them; a later save gives the next version.
TEST_F(DevServerTest, WatchingRepacksOnceForABurstOfSavesAndNamesTheChanges) {
  const fs::path content = CopyDemo();
  ASSERT_TRUE(StartServer(content)) << error_;
  server_->StartWatching();
  // Drops what the first pack printed; otherwise it could add to the count of "packed " lines
  // below.
  ClearPrinted();
  Write(content / "AssetsPackage/Lua/GameMain.lua", Read(content / "AssetsPackage/Lua/GameMain.lua") + "-- saved\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Write(content / "AssetsPackage/Lua/Common/Main.lua", Read(content / "AssetsPackage/Lua/Common/Main.lua") + "-- saved\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Write(content / "AssetsPackage/Lua/Extra.lua", "return 1\n");
  fs::remove(content / "AssetsPackage/UI/Prefabs/Common/UINoticeTip.prefab");
  ASSERT_TRUE(WaitPrinted("resource version 1.0.1")) << PrintedText();
  // This line is printed before the one with the version, which has just been seen, so a time of 0
  // is enough.
  EXPECT_TRUE(WaitPrinted("changed AssetsPackage/Lua/Common/Main.lua, AssetsPackage/Lua/GameMain.lua; "
                          "added AssetsPackage/Lua/Extra.lua; removed AssetsPackage/UI/Prefabs/Common/UINoticeTip.prefab",
                          0))
      << PrintedText();
  // The deleted prefab is expected to take its whole bundle with it, as the Common folder gives no
  // bundle without it.
  EXPECT_TRUE(WaitPrinted("removed ui/prefabs/common.assetbundle", 0)) << PrintedText();
  // Nothing more to pack: the burst made one repack.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  // The second of waiting is twice the settle time, enough for a late second repack to show up.
  EXPECT_EQ(CountPrinted("packed "), 1u) << PrintedText();

  Write(content / "AssetsPackage/Lua/Extra.lua", "return 2\n");
  ASSERT_TRUE(WaitPrinted("resource version 1.0.2 (was 1.0.1); changed lua.assetbundle")) << PrintedText();
  EXPECT_EQ(Body("/AssetBundles/res_version.bytes"), "1.0.2");
  // A save that leaves the bytes as they were packs to the same output.
  fs::last_write_time(content / "AssetsPackage/Lua/Extra.lua", fs::file_time_type::clock::now());
  // The new file time is enough to start a repack, but the version depends on the output's bytes
  // and stays at 1.0.2.
  ASSERT_TRUE(WaitPrinted("unchanged, still resource version 1.0.2")) << PrintedText();
}

TEST_F(DevServerTest, APortInUseIsRefusedWithTheReason) {
  ASSERT_TRUE(StartServer(IRONVALE_DEMO_CONTENT)) << error_;
  devserver::ServeOptions o;
  o.contentDir = IRONVALE_DEMO_CONTENT;
  // A served folder of its own leaves the port as the only thing the two servers compete for.
  o.servedDir = dir_ / "other";
  o.luaKey = kKey;
  o.port = server_->Port();
  devserver::DevServer second(o);
  engine::Status started = second.Start();
  EXPECT_FALSE(started);
  const std::string& error = started.Error();
  EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(server_->Port())), std::string::npos) << error;
  // The first server must go on answering after the second one was refused.
  EXPECT_EQ(Body("/AssetBundles/res_version.bytes"), "1.0.0");
}

}  // namespace
