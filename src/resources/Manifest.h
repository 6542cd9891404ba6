#pragma once
// The bundle manifest of one build, as the host uses it: loaded from the manifest bundle
// "AssetBundles", with every bundle's content hash and dependencies, the raw file bytes
// kept for writing after an update, and the difference against another build's manifest.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/crypto/Hash128.h"
#include "engine/reflect/Script.h"
#include "resources/ScriptHandles.h"

namespace AssetBundles {

class Manifest {
  SCRIPT_CLASS(Manifest)

 public:
  static constexpr std::string_view assetName = "AssetBundleManifest";

  Manifest();

  void LoadFromAssetBundle(const std::shared_ptr<engine::AssetBundle>& assetBundle);
  // The loaded manifest object, or null.
  engine::AssetBundleManifest* assetBundleManifest() const;

  void SaveBytes(std::vector<uint8_t> bytes);
  // Writes the kept bytes to the persistent "AssetBundles" file; nothing without them.
  void SaveToDiskCache();

  engine::Hash128 GetAssetBundleHash(std::string_view name) const;
  const std::vector<std::string>& GetAllAssetBundleNames() const;
  const std::vector<std::string>& GetAllAssetBundlesWithVariant() const;
  const std::vector<std::string>& GetAllDependencies(std::string_view assetBundleName) const;
  const std::vector<std::string>& GetDirectDependencies(std::string_view assetBundleName) const;
  int Length() const;

  // The bundles of `otherManifest` that this manifest lacks or has with another hash, in
  // `otherManifest`'s order.
  std::vector<std::string> CompareTo(const Manifest& otherManifest) const;

  std::string AssetBundleName;

 private:
  std::shared_ptr<engine::AssetBundleManifest> manifest;
  std::optional<std::vector<uint8_t>> manifestBytes;
  static const std::vector<std::string> emptyStringArray;
};

}  // namespace AssetBundles
