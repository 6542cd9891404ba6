#pragma once
// Where bundles and data files are: the package's read-only data folder, the writable
// persistent folder (an updated copy there comes first), and the rules that turn asset
// paths into bundle names.
//
// Names that come from manifests, mappings or servers never leave their folder: a name
// with "..", an absolute path, a backslash or an empty segment gives an empty path
// (logged), so no file outside the folders is read or written.

#include <string>
#include <string_view>

#include "engine/reflect/Script.h"

namespace AssetBundles {

class AssetBundleUtility {
  SCRIPT_CLASS(AssetBundleUtility)

 public:
  static std::string GetStreamingAssetsFilePath(std::string_view assetPath = {});
  static std::string GetStreamingAssetsDataPath(std::string_view assetPath = {});
  static std::string GetPersistentDataPath(std::string_view assetPath = {});
  // "file://" followed by the persistent data path.
  static std::string GetPersistentFilePath(std::string_view assetPath = {});
  static bool CheckPersistentFileExists(std::string_view filePath);
  // The persistent copy when it exists, else the package's.
  static std::string GetAssetBundleFileUrl(std::string_view filePath);

  static std::string PackagePathToAssetsPath(std::string_view assetPath);
  static bool IsPackagePath(std::string_view assetPath);
  static std::string AssetsPathToPackagePath(std::string_view assetPath);
  // "UI/Prefabs/View" and "Assets/AssetsPackage/UI/Prefabs/View" give
  // "ui/prefabs/view.assetbundle"; empty input gives nothing (an empty name).
  static std::string AssetBundlePathToAssetBundleName(std::string_view assetPath);

  // Whether a name can be joined to the bundle folders and URLs (see above).
  static bool IsSafeAssetPath(std::string_view assetPath);
};

}  // namespace AssetBundles
