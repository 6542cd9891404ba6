#pragma once
// The whole launcher against a real resource server: packed content in the package
// folder, newer content packed into a folder that a loopback HTTP server serves as the
// download and resource server, the first scene loaded, the notice dialog answered from
// the test. Scripts of a content version set the globals HotfixTag and Started to its tag.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/HostFixture.h"
#include "support/LoopbackServer.h"
#include "support/StaticFiles.h"

namespace testsupport {

struct ContentVersion {
  std::string res = "1.0.0";  // res_version.bytes
  std::string tag = "v1";     // what its scripts report
  int bundles = 8;            // data bundles data/bNN.assetbundle of 64 KB each
  int changed = 0;            // how many of them (from b00 on) differ from version 1
};

struct ShownDialog {
  std::string title, content, button;
};

class LaunchTest : public HostTest {
 protected:
  LaunchTest();
  ~LaunchTest() override;

  // Writes a version's content folder (a new one each time) and returns it.
  std::filesystem::path WriteContent(const ContentVersion& v);
  // Writes the GameMain module of a version into a content folder.
  void WriteGameMain(const std::filesystem::path& content, const std::string& tag, const std::string& start = {});
  // Packs a version into `out` (its AssetBundles folder).
  void PackVersion(const std::filesystem::path& out, const ContentVersion& v);
  // The package is version 1 unless packed again.
  std::filesystem::path PackageFolder() const { return dir_ / "package" / "AssetBundles"; }
  std::filesystem::path PersistentFolder() const { return dir_ / "persistent" / "AssetBundles"; }
  std::filesystem::path ServedFolder() const { return dir_ / "served" / "AssetBundles"; }

  // The download server's URL list, naming the served folder as the resource server.
  void ServeUrlList(const std::string& needVersion = "1.0.0");
  // Packs `v` into the served folder and serves it under /res/AssetBundles/.
  void ServeResources(const ContentVersion& v, FileHook hook = nullptr);
  // The start-up address points at a port where nothing listens.
  void MakeServerUnreachable();

  // Loads the first scene (the launch sequence starts with it).
  void Launch();
  // A new engine on the same folders, as a new process would be, launched.
  // `whileStopped` runs after the old engine went and before the new one starts.
  void Relaunch(const std::function<void()>& whileStopped = nullptr);
  // Steps (answering dialogs) until the game started or the application quit.
  ::testing::AssertionResult RunLaunch(double seconds = 30);
  // Steps, answering dialogs, until `done`.
  ::testing::AssertionResult StepAnswering(const std::function<bool()>& done, double seconds = 30);

  std::string LuaGlobal(const std::string& name);
  bool GameStarted();
  // The requests for bundle files (paths ending in ".assetbundle").
  std::vector<std::string> BundleRequests() const;
  size_t RequestsFor(const std::string& path) const;
  std::vector<std::string> PersistentBundles() const;
  // "update_fail_key" as the saved preferences file holds it (what a new process reads).
  int SavedFailKey() const;
  // The host log has an error containing `text` (since the last launch); a failure lists
  // the errors that were logged instead.
  ::testing::AssertionResult Logged(std::string_view text) const;

  LoopbackServer server_;
  std::vector<ShownDialog> dialogs_;
  std::function<void(const ShownDialog&)> onDialog_;
  // Bundle answers are trickled so that downloads overlap.
  static void Slow(Reply& reply, double seconds = 0.2);

 private:
  void AnswerDialog();
  void ResetProcessState();
};

// A file's bytes; empty when it cannot be read.
std::string Read(const std::filesystem::path& p);

}  // namespace testsupport
