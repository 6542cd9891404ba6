#pragma once
// The fixed names of the bundle layout: folders, suffixes, the mapping file and the
// separator of the mapping files.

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
};

}  // namespace AssetBundles
