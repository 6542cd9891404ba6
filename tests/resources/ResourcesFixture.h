#pragma once
// An engine whose package folder holds the packed test content, with the asset bundle
// manager, a component to run sequences on, and helpers to pack other content.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Sequence.h"
#include "resources/AssetBundleManager.h"
#include "support/HostFixture.h"

namespace testsupport {

class ResourcesTest : public HostTest {
 protected:
  static constexpr const char* kKey = "Ir0nVale#Tank";

  ResourcesTest();

  AssetBundles::AssetBundleManager& Manager() { return *AssetBundles::AssetBundleManager::Instance(); }
  std::filesystem::path PackageFolder() const { return dir_ / "package" / "AssetBundles"; }
  std::filesystem::path PersistentFolder() const { return dir_ / "persistent" / "AssetBundles"; }

  // Packs a content folder into `outDir` (its AssetBundles folder); fails the test on error.
  void Pack(const std::filesystem::path& content, const std::filesystem::path& outDir);
  // A content folder with these files under AssetsPackage (package path, bytes) and the
  // version files; `layout` becomes its bundles.json when not empty.
  std::filesystem::path MakeContent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& assets,
                                    const std::string& layout = {});

  // The first error a test process logs reads the executable's debug information for its
  // stack trace: half a second of work, which a loaded machine stretches past the usual
  // ten-second wait. Waits that include it get this long.
  static constexpr double kFirstErrorSeconds = 30;

  // Runs a sequence on a component of the scene until it ends; a failure on time-out.
  ::testing::AssertionResult RunToEnd(engine::Sequence sequence, double seconds = 10);
  // Starts a sequence on that component and returns at once.
  engine::SequenceHandle Begin(engine::Sequence sequence);
  bool Running(engine::SequenceHandle h) { return E().Sequences().IsRunning(h); }
  // Steps until the operation is done; a failure on time-out.
  ::testing::AssertionResult Await(const AssetBundles::ResourceAsyncOperation& op, double seconds = 10);
  // Initialize on the packed test content.
  void InitializeManager(double seconds = 10);

  // The messages of the host's error log since the test began (or the last Clear).
  std::vector<std::string> Errors() const;
  bool Logged(std::string_view text) const;
  void ClearErrors() { services::Logger::ResetState(); }

  LogCapture log_;  // the engine's own log
};

}  // namespace testsupport
