#include "resources/AssetBundleUtility.h"

#include <filesystem>

#include "engine/assets/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "resources/AssetBundleConfig.h"
#include "services/Logger.h"

namespace AssetBundles {

namespace {

constexpr std::string_view kPackagePrefix = "Assets/AssetsPackage/";

std::string Join(const std::filesystem::path& root, std::string_view assetPath) {
  std::filesystem::path folder = root / AssetBundleConfig::AssetBundlesFolderName;
  if (assetPath.empty()) return folder.string();
  if (!AssetBundleUtility::IsSafeAssetPath(assetPath)) {
    Logger::LogError("Refused asset path that would leave the bundle folder : {0}", assetPath);
    return {};
  }
  return (folder / assetPath).string();
}

}  // namespace

bool AssetBundleUtility::IsSafeAssetPath(std::string_view assetPath) { return engine::IsPlainRelativeName(assetPath); }

std::string AssetBundleUtility::GetStreamingAssetsFilePath(std::string_view assetPath) {
  return Join(engine::Engine::Current().GetSettings().PackageDir(), assetPath);
}

std::string AssetBundleUtility::GetStreamingAssetsDataPath(std::string_view assetPath) {
  return GetStreamingAssetsFilePath(assetPath);
}

std::string AssetBundleUtility::GetPersistentDataPath(std::string_view assetPath) {
  return Join(engine::Engine::Current().GetSettings().PersistentDir(), assetPath);
}

std::string AssetBundleUtility::GetPersistentFilePath(std::string_view assetPath) {
  std::string path = GetPersistentDataPath(assetPath);
  return path.empty() ? std::string{} : "file://" + path;
}

bool AssetBundleUtility::CheckPersistentFileExists(std::string_view filePath) {
  std::string path = GetPersistentDataPath(filePath);
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string AssetBundleUtility::GetAssetBundleFileUrl(std::string_view filePath) {
  if (CheckPersistentFileExists(filePath)) return GetPersistentFilePath(filePath);
  return GetStreamingAssetsFilePath(filePath);
}

std::string AssetBundleUtility::PackagePathToAssetsPath(std::string_view assetPath) {
  return std::string(kPackagePrefix) + std::string(assetPath);
}

bool AssetBundleUtility::IsPackagePath(std::string_view assetPath) { return assetPath.starts_with(kPackagePrefix); }

std::string AssetBundleUtility::AssetsPathToPackagePath(std::string_view assetPath) {
  if (IsPackagePath(assetPath)) return std::string(assetPath.substr(kPackagePrefix.size()));
  engine::Log::Error(fmt::format("Asset path is not a package path! {}", assetPath));
  return std::string(assetPath);
}

std::string AssetBundleUtility::AssetBundlePathToAssetBundleName(std::string_view assetPath) {
  if (assetPath.empty()) return {};
  std::string path = assetPath.starts_with("Assets/") ? AssetsPathToPackagePath(assetPath) : std::string(assetPath);
  std::string name;
  name.reserve(path.size() + AssetBundleConfig::AssetBundleSuffix.size());
  for (char c : path) {
    if (c == ' ') continue;
    name.push_back(c == '.' ? '_' : c);
  }
  name += AssetBundleConfig::AssetBundleSuffix;
  return engine::ToLowerAscii(name);
}

}  // namespace AssetBundles
