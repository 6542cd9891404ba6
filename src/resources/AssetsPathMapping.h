#pragma once
// The asset path mapping: which bundle holds which asset, read from the text of
// "AssetsMap.bytes" (one "bundle,package path" line per asset), so that callers can ask
// for an asset by its package path.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/reflect/Script.h"
#include "resources/ResourcesMapItem.h"

namespace AssetBundles {

class AssetsPathMapping {
  SCRIPT_CLASS(AssetsPathMapping)

 public:
  static constexpr std::string_view PATTREN = ",";

  AssetsPathMapping();

  // Parses the mapping file's text; bad lines are logged and skipped.
  void Initialize(std::string_view content);
  // Both outputs start empty; true when the mapping knows `assetPath`.
  bool MapAssetPath(std::string_view assetPath, std::string& assetbundleName, std::string& assetName) const;
  // The bundle's package paths in file order, or the shared empty list.
  const std::vector<std::string>& GetAllAssetNames(std::string_view assetbundleName) const;
  // The bundle that holds the asset, or nothing.
  std::optional<std::string> GetAssetBundleName(std::string_view assetName) const;

  std::string AssetName;        // "Assets/AssetsPackage/AssetsMap.bytes"
  std::string AssetBundleName;  // "assetsmap_bytes.assetbundle"

 private:
  std::unordered_map<std::string, ResourcesMapItem> pathLookup;
  std::unordered_map<std::string, std::vector<std::string>> assetsLookup;
  std::unordered_map<std::string, std::string> assetbundleLookup;
  static const std::vector<std::string> emptyList;
};

}  // namespace AssetBundles
