// The launcher against servers that misbehave: servers that accept and never answer,
// stop after their headers, redirect to such a server or never let a connection open;
// bodies that never end; a size list that understates a bundle; a URL list that names
// local files as the resource server; bundle names with characters that mean something
// in a URL. Each ends on the updater's own failure path (the game on what it has, the
// "Retry" dialog, the "Restart" dialog), or downloads what it should, within seconds:
// the limits are shortened to a second here.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include <fmt/format.h>

#include "LaunchFixture.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/crypto/Hash128.h"
#include "engine/storage/AtomicFile.h"
#include "launch/AssetBundleUpdater.h"
#include "support/BundleFiles.h"
#include "support/HostileHttpServer.h"

using testsupport::ContentVersion;
using testsupport::HostileConnection;
using testsupport::HostileHttpServer;
using testsupport::Reply;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

using testsupport::Read;

// Takes over the answer for some files (true: answered).
using OddFile = std::function<bool(const std::string& file, HostileConnection& c)>;

// A resource server: the files of `folder` under /res/AssetBundles/, as a static server
// serves them, except those that `odd` answers itself.
HostileHttpServer::Handler ServeFiles(fs::path folder, OddFile odd) {
  return [folder, odd](HostileConnection& c) {
    const std::string prefix = "/res/AssetBundles/";
    const std::string path = c.DecodedPath();
    if (!path.starts_with(prefix)) {
      c.Answer(404, "no route");
      return;
    }
    const std::string file = path.substr(prefix.size());
    if (odd && odd(file, c)) return;
    engine::Result<std::string> bytes = engine::ReadWholeFile(folder / file);
    if (!bytes) {
      c.Answer(404, "gone");
      return;
    }
    c.Answer(200, *bytes);
  };
}

// The size list with `name`'s size replaced by `kilobytes`.
std::string WithListedSize(std::string list, const std::string& name, int kilobytes) {
  const size_t at = list.find(name + ",");
  EXPECT_NE(at, std::string::npos) << name;
  if (at == std::string::npos) return list;
  const size_t end = list.find('\n', at);
  return list.replace(at, end - at, fmt::format("{},{}", name, kilobytes));
}

class HostileServerTest : public testsupport::LaunchTest {
 protected:
  HostileServerTest() { PackVersion(dir_ / "served", kNewer); }

  // `seconds` to connect and `seconds` of stall (one, for the tests of those limits, so
  // that they end soon; more where a loaded machine must not trip them); small caps.
  void ShortLimits(int seconds) {
    engine::Settings& s = E().MutableSettings();
    s.Set("web.connect_timeout_seconds", seconds);
    s.Set("web.stall_bytes_per_second", 1024);
    s.Set("web.stall_seconds", seconds);
    s.Set("web.text_cap_kb", 16);
    s.Set("web.bundle_cap_margin_kb", 8);
    s.Set("web.response_cap_mb", 8);
  }
  // The download server's URL list, naming `resourceUrl` as the resource server.
  void RouteUrlList(const std::string& resourceUrl) {
    server_.Route("/release/res_version.txt",
                  Reply{.body = fmt::format(R"({{"NeedVersion":"1.0.0","Url":"{}","NetCheckSwitch":"0,1,1"}})", resourceUrl)});
  }
  // A new process, run until the game started or the application quit; the wall-clock
  // seconds that took.
  double LaunchAndRun(int limitSeconds = 1, double bound = 30) {
    dialogs_.clear();
    Relaunch();
    ShortLimits(limitSeconds);
    const auto start = Clock::now();
    EXPECT_TRUE(RunLaunch(bound)) << "the launch neither started the game nor quit";
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  void ExpectRestartDialog() {
    EXPECT_TRUE(E().QuitRequested());
    EXPECT_FALSE(GameStarted());
    ASSERT_EQ(dialogs_.size(), 2u);
    EXPECT_EQ(dialogs_[0].title, "Update Notice");
    EXPECT_EQ(dialogs_[1].title, "Network Error");
    EXPECT_EQ(dialogs_[1].button, "Restart");
    EXPECT_EQ(SavedFailKey(), 1);
  }
  void Forget() {
    std::error_code ec;
    fs::remove_all(PersistentFolder(), ec);
  }

  // For tests of caps and names, whose servers answer at once.
  static constexpr int kRoomyLimits = 5;
  const ContentVersion kNewer{.res = "1.0.1", .tag = "v2", .changed = 3};
};

// "Checking..." for good, before: the resource server's version request waited forever.
TEST_F(HostileServerTest, AResourceServerThatStopsAnsweringLeavesTheGameOnItsResourcesInSeconds) {
  HostileHttpServer silent([](HostileConnection& c) { c.Hold(); });
  HostileHttpServer stalls([](HostileConnection& c) { c.AnswerThenStall("1.0.1", 64, 2); });
  HostileHttpServer redirects([&](HostileConnection& c) { c.Redirect(silent.Url("/elsewhere/res_version.bytes")); });
  testsupport::ConnectNeverCompletes closed;
  struct Case {
    const char* name;
    std::string url;
    const char* error;
  };
  const Case cases[] = {
      {"accepts and never answers", silent.Url("/res/"), "too slow"},
      {"answers its headers, then nothing", stalls.Url("/res/"), "too slow"},
      {"redirects to a server that never answers", redirects.Url("/res/"), "too slow"},
      // The transfer library says "Timeout was reached" or "Connection timeout after ...".
      {"never lets the connection open", closed.Url("/res/"), "imeout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RouteUrlList(c.url);
    const double seconds = LaunchAndRun();
    EXPECT_TRUE(GameStarted());
    EXPECT_EQ(LuaGlobal("Started"), "v1");
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_TRUE(Logged(c.error));
    EXPECT_LT(seconds, 10.0);
  }
}

// "Updating... 0%" for good, before: a bundle download that stalled never ended.
TEST_F(HostileServerTest, ABundleDownloadThatStallsEndsInTheRestartDialogInSeconds) {
  HostileHttpServer silent([](HostileConnection& c) { c.Hold(); });
  const fs::path served = ServedFolder();
  struct Case {
    const char* name;
    OddFile odd;
  };
  const Case cases[] = {
      {"answers its headers and a little, then nothing",
       [served](const std::string& file, HostileConnection& c) {
         if (!file.ends_with(".assetbundle")) return false;
         const std::string bytes = Read(served / file);
         c.AnswerThenStall(bytes, bytes.size(), 100);
         return true;
       }},
      {"redirects to a server that never answers",
       [url = silent.Url("/elsewhere/")](const std::string& file, HostileConnection& c) {
         if (!file.ends_with(".assetbundle")) return false;
         c.Redirect(url + file);
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostileHttpServer resources(ServeFiles(served, c.odd));
    RouteUrlList(resources.Url("/res/"));
    const double seconds = LaunchAndRun();
    ExpectRestartDialog();
    EXPECT_TRUE(Logged("Error when downloading file : "));
    EXPECT_TRUE(Logged("too slow"));
    EXPECT_TRUE(PersistentBundles().empty());
    EXPECT_LT(seconds, 10.0);
    Forget();
  }
}

// The server's manifest and size list are asked for again after each "Retry": one that
// stalls, or that never ends, fails as any failed download does, and the retry updates.
TEST_F(HostileServerTest, AServerManifestOrSizeListThatStallsOrNeverEndsIsRetried) {
  const fs::path served = ServedFolder();
  struct Case {
    const char* name;
    std::string file;
    std::function<void(HostileConnection&)> misbehave;
    const char* error;
  };
  const Case cases[] = {
      {"the manifest stalls after its headers", "AssetBundles", [](HostileConnection& c) { c.AnswerThenStall("PK", 4096, 2); },
       "too slow"},
      {"the size list never ends", "assetbundls_size.bytes", [](HostileConnection& c) { c.Endless(4096); },
       "the response exceeds its size cap of 16 KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto asked = std::make_shared<std::atomic<int>>(0);  // shared with the server's threads
    HostileHttpServer resources(
        ServeFiles(served, [asked, c](const std::string& file, HostileConnection& conn) {
          if (file != c.file || (*asked)++ > 0) return false;
          c.misbehave(conn);
          return true;
        }));
    RouteUrlList(resources.Url("/res/"));
    const double seconds = LaunchAndRun();
    EXPECT_EQ(LuaGlobal("Started"), "v2");
    EXPECT_EQ(asked->load(), 2);
    ASSERT_GE(dialogs_.size(), 2u);
    EXPECT_EQ(dialogs_[0].title, "Network Error");
    EXPECT_EQ(dialogs_[0].button, "Retry");
    EXPECT_EQ(dialogs_[1].title, "Update Notice");
    EXPECT_TRUE(Logged(c.error));
    EXPECT_LT(seconds, 15.0);
    Forget();
  }
}

// An endless body used to grow until the process died of std::bad_alloc.
TEST_F(HostileServerTest, AnEndlessBodyFailsAtItsCapOnTheUpdatersFailurePath) {
  const fs::path served = ServedFolder();
  // The server's version text never ends: the check goes on without an update.
  {
    HostileHttpServer resources(ServeFiles(served, [](const std::string& file, HostileConnection& c) {
      if (file != "res_version.bytes") return false;
      c.Endless();
      return true;
    }));
    RouteUrlList(resources.Url("/res/"));
    const double seconds = LaunchAndRun(kRoomyLimits);
    EXPECT_EQ(LuaGlobal("Started"), "v1");
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_TRUE(Logged("the response exceeds its size cap of 16 KB"));
    EXPECT_LT(resources.EndlessBytes(), uint64_t(64) << 20) << "the client stopped reading at the cap";
    EXPECT_LT(seconds, 10.0);
  }
  // A bundle never ends: the download fails, the player is told to restart.
  {
    HostileHttpServer resources(ServeFiles(served, [](const std::string& file, HostileConnection& c) {
      if (file != "lua.assetbundle") return false;
      c.Endless();
      return true;
    }));
    RouteUrlList(resources.Url("/res/"));
    const double seconds = LaunchAndRun(kRoomyLimits);
    ExpectRestartDialog();
    // The listed size plus the margin of 8 KB.
    const int listed = int((fs::file_size(served / "lua.assetbundle") + 1023) / 1024);
    EXPECT_TRUE(Logged(fmt::format("the response exceeds its size cap of {} KB", listed + 8)));
    EXPECT_FALSE(fs::exists(PersistentFolder() / "lua.assetbundle"));
    EXPECT_LT(seconds, 10.0);
    Forget();
  }
}

// A size list that says 1 KB for a bundle of many: the player was shown "1K" and the
// download ran on for whatever the server sent. It now fails at the listed size and the
// margin, whether the server announces its length or streams without one.
TEST_F(HostileServerTest, ASizeListThatUnderstatesABundleFailsItsDownloadAtTheCap) {
  const fs::path served = ServedFolder();
  const std::string understated = WithListedSize(Read(served / "assetbundls_size.bytes"), "data/b00.assetbundle", 1);
  struct Case {
    const char* name;
    OddFile bundle;
    const char* error;
  };
  const Case cases[] = {
      {"the server announces the bundle's length", nullptr, "over its size cap of 9 KB"},
      {"the server streams 50 MB without a length",
       [](const std::string&, HostileConnection& c) {
         std::string piece = std::string(50 << 20, 'b');
         c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
         c.Send(piece);
         return true;
       },
       "the response exceeds its size cap of 9 KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostileHttpServer resources(ServeFiles(served, [&understated, c](const std::string& file, HostileConnection& conn) {
      if (file == "assetbundls_size.bytes") {
        conn.Answer(200, understated);
        return true;
      }
      return file == "data/b00.assetbundle" && c.bundle && c.bundle(file, conn);
    }));
    RouteUrlList(resources.Url("/res/"));
    const double seconds = LaunchAndRun(kRoomyLimits);
    ExpectRestartDialog();
    EXPECT_TRUE(Logged(c.error));
    EXPECT_FALSE(fs::exists(PersistentFolder() / "data/b00.assetbundle"));
    EXPECT_LT(seconds, 10.0);
    Forget();
  }
}

// The same requests read the package and persistent folders through file URLs; a
// resource server address that is a local file would have turned them onto any file of
// the device (the served folder here would even have "updated" the game from disk, and
// /dev/zero ended the process).
TEST_F(HostileServerTest, AResourceServerAddressThatIsNotHttpIsRefused) {
  const std::string servedRoot = "file://" + (dir_.Path() / "served").string() + "/";
  for (const std::string& url : {std::string("file:///etc/"), std::string("FILE:///dev/zero#"), servedRoot}) {
    SCOPED_TRACE(url);
    RouteUrlList(url);
    const double seconds = LaunchAndRun(kRoomyLimits);
    EXPECT_EQ(LuaGlobal("Started"), "v1");
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_TRUE(Logged("Refused resource server address (only http and https are taken) : " + url));
    EXPECT_TRUE(PersistentBundles().empty());
    EXPECT_FALSE(fs::exists(PersistentFolder() / "AssetBundles"));
    EXPECT_EQ(Read(PersistentFolder() / "res_version.bytes"), "1.0.0");
    EXPECT_LT(seconds, 10.0);
  }
}

// A content folder "UI/C#" is the bundle "ui/c#.assetbundle": unescaped, its request
// ended at the '#' ("ui/c", 404) and every launch ended in "Restart".
TEST_F(HostileServerTest, BundleNamesWithUrlCharactersDownloadUnderTheirOwnNames) {
  const fs::path served = ServedFolder();
  // The server's manifest gains bundles whose names hold '#', ' ', '%' and '?'.
  const std::vector<std::string> odd = {"ui/c#.assetbundle", "ui/a b.assetbundle", "ui/100%.assetbundle",
                                        "ui/what?.assetbundle"};
  std::string manifestJson;
  ASSERT_TRUE(engine::AssetBundle::LoadFromFile(served / "AssetBundles")->ReadEntry("AssetBundleManifest", manifestJson));
  auto manifest = engine::AssetBundleManifest::Parse("AssetBundleManifest", manifestJson);
  ASSERT_TRUE(manifest) << manifest.Error();
  std::vector<engine::AssetBundleManifest::Entry> entries = (*manifest)->Entries();
  std::string sizes = Read(served / "assetbundls_size.bytes");
  for (const std::string& name : odd) {
    const std::string bytes = testsupport::MakeBundle({{"Assets/AssetsPackage/UI/readme.txt", "bundle " + name}});
    fs::create_directories((served / name).parent_path());
    ASSERT_TRUE(engine::WriteFileAtomically(served / name, bytes));
    engine::AssetBundleManifest::Entry entry;
    entry.name = name;
    entry.hash = engine::Hash128::Of(bytes);
    entries.push_back(std::move(entry));
    sizes += fmt::format("{},{}\n", name, (bytes.size() + 1023) / 1024);
  }
  testsupport::WriteBundle(served / "AssetBundles", {{"AssetBundleManifest", engine::AssetBundleManifest::Serialize(entries)}});
  ASSERT_TRUE(engine::WriteFileAtomically(served / "assetbundls_size.bytes", sizes));
  testsupport::ServeFolder(server_, "/res/AssetBundles/", served);
  RouteUrlList(server_.Url("/res/"));

  const double seconds = LaunchAndRun(kRoomyLimits);
  EXPECT_EQ(LuaGlobal("Started"), "v2");
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].title, "Update Notice");
  EXPECT_EQ(SavedFailKey(), 0);
  for (const std::string& name : odd) {
    EXPECT_EQ(RequestsFor("/res/AssetBundles/" + name), 1u) << name;
    EXPECT_EQ(Read(PersistentFolder() / name), Read(served / name)) << name;
  }
  EXPECT_LT(seconds, 15.0);
}

}  // namespace
