// The asset bundle manager's handling of damaged persistent bundles (see the header):
// a damaged copy is removed and its request sent again for the package's copy, and a
// bundle whose package copy is not the one the persistent manifest names goes into the
// repair list that the updater reads.

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "core/GameUtility.h"
#include "engine/hotfix/Hotfix.h"
#include "resources/AssetBundleConfig.h"
#include "resources/AssetBundleManager.h"
#include "resources/AssetBundleUtility.h"
#include "services/Logger.h"

using core::GameUtility;
using services::Logger;

namespace AssetBundles {

namespace fs = std::filesystem;

namespace {

std::string_view DataOf(const ResourceWebRequester& request) {
  auto bytes = request.bytes();
  if (!bytes) return {};
  return std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

}  // namespace

std::string AssetBundleManager::PersistentDamage(ResourceWebRequester& request) {
  HOTFIX(PersistentDamage, request);
  const std::string& name = request.assetBundleName;
  if (!request.ab || name == ManifestBundleName || !AssetBundleUtility::IsSafeAssetPath(name)) return {};
  if (request.url != AssetBundleUtility::GetPersistentFilePath(name)) return {};
  if (std::optional<std::string> error = request.error()) return fmt::format("it cannot be read: {0}", *error);
  if (!request.assetBundle()) return "it does not open as a bundle";

  // The hash only for a file changed after the persistent manifest was written: the
  // updater writes the manifest last, after every bundle it checked, so anything newer
  // was changed by something else. A copy that passes takes the manifest's time, so it
  // is not hashed again.
  const engine::Hash128 expected = manifestFromPersistent_ ? manifest->GetAssetBundleHash(name) : engine::Hash128{};
  if (expected.IsZero()) return {};  // no persistent manifest loaded, or one that does not name it
  std::error_code ec;
  const fs::path file = AssetBundleUtility::GetPersistentDataPath(name);
  const fs::file_time_type written = fs::last_write_time(AssetBundleUtility::GetPersistentDataPath(ManifestBundleName), ec);
  if (ec) return {};
  const fs::file_time_type changed = fs::last_write_time(file, ec);
  if (ec || changed <= written) return {};
  const engine::Hash128 got = engine::Hash128::Of(DataOf(request));
  if (got != expected) return fmt::format("its content hash {0} is not the manifest's {1}", got.ToString(), expected.ToString());
  fs::last_write_time(file, written, ec);
  return {};
}

void AssetBundleManager::RetryFromPackage(ResourceWebRequester& request, const std::string& why) {
  HOTFIX(RetryFromPackage, request, why);
  const std::string name = request.assetBundleName;
  GameUtility::SafeDeleteFile(AssetBundleUtility::GetPersistentDataPath(name));
  Fallback& f = fallbacks_[name];
  f = Fallback();
  f.why = why;
  // The same request object, so that a caller holding it sees it end with the package's
  // copy; it stays registered under its name and keeps the bundle's count.
  request.Init(name, AssetBundleUtility::GetStreamingAssetsFilePath(name), request.noCache, request.ab, request.timeout);
  webRequesterQueue.push_front(&request);
}

void AssetBundleManager::NoteFallbackCopy(ResourceWebRequester& request) {
  HOTFIX(NoteFallbackCopy, request);
  auto it = fallbacks_.find(request.assetBundleName);
  if (it == fallbacks_.end() || it->second.arrived) return;
  if (request.url != AssetBundleUtility::GetStreamingAssetsFilePath(request.assetBundleName)) return;
  it->second.arrived = true;
  it->second.hasCopy = !request.error() && request.assetBundle() != nullptr;
  if (it->second.hasCopy) it->second.copyHash = engine::Hash128::Of(DataOf(request));
  ReportFallbacks(false);
}

void AssetBundleManager::ReportFallbacks(bool final) {
  HOTFIX(ReportFallbacks, final);
  const bool known = manifest->assetBundleManifest() != nullptr;
  if (!known && !final) return;
  for (auto it = fallbacks_.begin(); it != fallbacks_.end();) {
    const auto& [name, f] = *it;
    if (!f.arrived) {
      ++it;
      continue;
    }
    const engine::Hash128 expected = manifest->GetAssetBundleHash(name);
    if (f.hasCopy && !expected.IsZero() && f.copyHash == expected) {
      Logger::Log("The persistent bundle {0} was damaged ({1}): removed; the package's copy is the same and is used", name,
                  f.why);
    } else {
      Logger::Log("The persistent bundle {0} was damaged ({1}): removed; {2} until the next update check downloads it again",
                  name, f.why, f.hasCopy ? "the package's older copy is used" : "the package has no copy, so it is missing");
      RecordBundleToRepair(name);
    }
    it = fallbacks_.erase(it);
  }
}

void AssetBundleManager::RecordBundleToRepair(const std::string& assetBundleName) {
  HOTFIX(RecordBundleToRepair, assetBundleName);
  std::vector<std::string> names = BundlesToRepair();
  if (std::find(names.begin(), names.end(), assetBundleName) != names.end()) return;  // a short list
  names.push_back(assetBundleName);
  GameUtility::SafeWriteAllLines(AssetBundleUtility::GetPersistentDataPath(AssetBundleConfig::RepairListFileName), names);
}

std::vector<std::string> AssetBundleManager::BundlesToRepair() const {
  HOTFIX(BundlesToRepair);
  std::vector<std::string> names;
  auto lines = GameUtility::SafeReadAllLines(AssetBundleUtility::GetPersistentDataPath(AssetBundleConfig::RepairListFileName));
  if (!lines) return names;
  std::unordered_set<std::string> seen;
  for (std::string& line : *lines) {
    std::erase(line, '\r');
    if (AssetBundleUtility::IsSafeAssetPath(line) && seen.insert(line).second) names.push_back(std::move(line));
  }
  return names;
}

void AssetBundleManager::ForgetBundlesToRepair() {
  HOTFIX(ForgetBundlesToRepair);
  GameUtility::SafeDeleteFile(AssetBundleUtility::GetPersistentDataPath(AssetBundleConfig::RepairListFileName));
}

}  // namespace AssetBundles
