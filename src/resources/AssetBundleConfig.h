#pragma once
// The fixed names of the bundle layout: folders, suffixes, the mapping file, the
// separator of the mapping files and the persistent folder's repair list.

#include <string_view>

#include "engine/reflect/Script.h"

namespace AssetBundles {

class AssetBundleConfig {
  SCRIPT_CLASS(AssetBundleConfig)

 public:
  static constexpr std::string_view AssetBundlesFolderName = "AssetBundles";
  static constexpr std::string_view AssetBundleSuffix = ".assetbundle";
  static constexpr std::string_view AssetsFolderName = "AssetsPackage";
  static constexpr std::string_view AssetsPathMapFileName = "AssetsMap.bytes";
  static constexpr std::string_view AssetBundleServerUrlFileName = "res_version.txt";
  static constexpr std::string_view CommonMapPattern = ",";
  // The persistent bundles found damaged whose package copy is not the one the persistent
  // manifest names, one per line: the next update check downloads them again.
  static constexpr std::string_view RepairListFileName = "repair_bundles.bytes";
};

}  // namespace AssetBundles
