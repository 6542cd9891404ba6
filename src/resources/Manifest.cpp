#include "resources/Manifest.h"

#include <algorithm>

#include "core/GameUtility.h"
#include "resources/AssetBundleManager.h"
#include "resources/AssetBundleUtility.h"
#include "services/Logger.h"

namespace AssetBundles {

const std::vector<std::string> Manifest::emptyStringArray;

Manifest::Manifest() : AssetBundleName(AssetBundleManager::ManifestBundleName) {
  if (AssetBundleName.empty()) Logger::LogError("You should set ManifestBundleName first!");
}

void Manifest::LoadFromAssetBundle(const std::shared_ptr<engine::AssetBundle>& assetBundle) {
  if (!assetBundle) {
    Logger::LogError("Manifest LoadFromAssetBundle assetBundle null!");
    return;
  }
  manifest = assetBundle->LoadAsset<engine::AssetBundleManifest>(assetName);
}

void Manifest::SaveToDiskCache() {
  if (!manifestBytes || manifestBytes->empty()) return;
  GameUtility::SafeWriteAllBytes(AssetBundleUtility::GetPersistentDataPath(AssetBundleName), *manifestBytes);
}

engine::Hash128 Manifest::GetAssetBundleHash(std::string_view name) const {
  return manifest ? manifest->GetAssetBundleHash(name) : engine::Hash128{};
}

const std::vector<std::string>& Manifest::GetAllAssetBundleNames() const {
  return manifest ? manifest->GetAllAssetBundles() : emptyStringArray;
}

const std::vector<std::string>& Manifest::GetAllAssetBundlesWithVariant() const {
  return manifest ? manifest->GetAllAssetBundlesWithVariant() : emptyStringArray;
}

const std::vector<std::string>& Manifest::GetAllDependencies(std::string_view assetBundleName) const {
  return manifest ? manifest->GetAllDependencies(assetBundleName) : emptyStringArray;
}

const std::vector<std::string>& Manifest::GetDirectDependencies(std::string_view assetBundleName) const {
  return manifest ? manifest->GetDirectDependencies(assetBundleName) : emptyStringArray;
}

int Manifest::Length() const { return manifest ? int(manifest->GetAllAssetBundles().size()) : 0; }

std::vector<std::string> Manifest::CompareTo(const Manifest& otherManifest) const {
  std::vector<std::string> list;
  if (!otherManifest.manifest) return list;
  const std::vector<std::string>& other = otherManifest.GetAllAssetBundleNames();
  const std::vector<std::string>& mine = GetAllAssetBundleNames();
  for (const std::string& name : other) {
    auto found = std::find(mine.begin(), mine.end(), name);
    if (found == mine.end() || GetAssetBundleHash(*found) != otherManifest.GetAssetBundleHash(name)) list.push_back(name);
  }
  return list;
}

}  // namespace AssetBundles
