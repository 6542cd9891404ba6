/*
 * Turns asset paths into places on disk and into bundle names. The location methods end in Join,
 * which puts a name under the bundle folder of either the package or the persistent directory and
 * answers a refused name with an empty string. GetAssetBundleFileUrl picks between the two places
 * by testing for a persistent file. The naming methods work on text alone and never touch the
 * disk. Nothing is cached between calls: the directories are read from the current engine's
 * settings each time.
 */
#include "resources/AssetBundleUtility.h"

#include <filesystem>

#include "engine/assets/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "resources/AssetBundleConfig.h"
#include "services/Logger.h"

using services::Logger;

namespace AssetBundles {

namespace {

constexpr std::string_view kPackagePrefix = "Assets/AssetsPackage/";

// An empty assetPath asks for the bundle folder itself and is answered before the name check. An
// empty result therefore means a refused name, not a missing file, since Join never looks at the
// disk.
std::string Join(const std::filesystem::path& root, std::string_view assetPath) {
  std::filesystem::path folder = root / AssetBundleConfig::AssetBundlesFolderName;
  if (assetPath.empty()) return folder.string();
  // The check must come before the join: with std::filesystem, an absolute right-hand side of "/"
  // replaces the folder instead of extending it, and ".." parts are kept as they are.
  if (!AssetBundleUtility::IsSafeAssetPath(assetPath)) {
    Logger::LogError("Refused asset path that would leave the bundle folder : {0}", assetPath);
    return {};
  }
  return (folder / assetPath).string();
}

}  // namespace

bool AssetBundleUtility::IsSafeAssetPath(std::string_view assetPath) {
  HOTFIX_STATIC(IsSafeAssetPath, assetPath);
  return engine::IsPlainRelativeName(assetPath);
}

std::string AssetBundleUtility::GetStreamingAssetsFilePath(std::string_view assetPath) {
  HOTFIX_STATIC(GetStreamingAssetsFilePath, assetPath);
  return Join(engine::Engine::Current().GetSettings().PackageDir(), assetPath);
}

std::string AssetBundleUtility::GetStreamingAssetsDataPath(std::string_view assetPath) {
  HOTFIX_STATIC(GetStreamingAssetsDataPath, assetPath);
  return GetStreamingAssetsFilePath(assetPath);
}

std::string AssetBundleUtility::GetPersistentDataPath(std::string_view assetPath) {
  HOTFIX_STATIC(GetPersistentDataPath, assetPath);
  return Join(engine::Engine::Current().GetSettings().PersistentDir(), assetPath);
}

std::string AssetBundleUtility::GetPersistentFilePath(std::string_view assetPath) {
  HOTFIX_STATIC(GetPersistentFilePath, assetPath);
  std::string path = GetPersistentDataPath(assetPath);
  return path.empty() ? std::string{} : "file://" + path;
}

bool AssetBundleUtility::CheckPersistentFileExists(std::string_view filePath) {
  HOTFIX_STATIC(CheckPersistentFileExists, filePath);
  std::string path = GetPersistentDataPath(filePath);
  std::error_code ec;
  // The error_code overload reports a missing or unreadable file as false instead of throwing. An
  // empty filePath resolves to the folder, and a directory is not a regular file.
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string AssetBundleUtility::GetAssetBundleFileUrl(std::string_view filePath) {
  HOTFIX_STATIC(GetAssetBundleFileUrl, filePath);
  if (CheckPersistentFileExists(filePath)) return GetPersistentFilePath(filePath);
  return GetStreamingAssetsFilePath(filePath);
}

// The prefix is added without looking for one already there, so pass only package paths:
// "UI/A.prefab" gives "Assets/AssetsPackage/UI/A.prefab".
std::string AssetBundleUtility::PackagePathToAssetsPath(std::string_view assetPath) {
  HOTFIX_STATIC(PackagePathToAssetsPath, assetPath);
  return std::string(kPackagePrefix) + std::string(assetPath);
}

bool AssetBundleUtility::IsPackagePath(std::string_view assetPath) {
  HOTFIX_STATIC(IsPackagePath, assetPath);
  return assetPath.starts_with(kPackagePrefix);
}

// Inverse of PackagePathToAssetsPath. A path without the prefix is logged and returned unchanged,
// so the caller still gets a usable string rather than an empty one.
std::string AssetBundleUtility::AssetsPathToPackagePath(std::string_view assetPath) {
  HOTFIX_STATIC(AssetsPathToPackagePath, assetPath);
  if (IsPackagePath(assetPath)) return std::string(assetPath.substr(kPackagePrefix.size()));
  engine::Log::Error(fmt::format("Asset path is not a package path! {}", assetPath));
  return std::string(assetPath);
}

// "Assets/AssetsPackage/UI/My View.prefab" loses its prefix, then its space, then has its dot
// replaced, giving "ui/myview_prefab.assetbundle". Different paths can meet in one name: "a b" and
// "ab" do, as do "a.b" and "a_b".
std::string AssetBundleUtility::AssetBundlePathToAssetBundleName(std::string_view assetPath) {
  HOTFIX_STATIC(AssetBundlePathToAssetBundleName, assetPath);
  if (assetPath.empty()) return {};
  std::string path = assetPath.starts_with("Assets/") ? AssetsPathToPackagePath(assetPath) : std::string(assetPath);
  std::string name;
  name.reserve(path.size() + AssetBundleConfig::AssetBundleSuffix.size());
  for (char c : path) {
    if (c == ' ') continue;
    name.push_back(c == '.' ? '_' : c);
  }
  // Added after the loop so that the suffix keeps its own dot.
  name += AssetBundleConfig::AssetBundleSuffix;
  return engine::ToLowerAscii(name);
}

void AssetBundleUtility::Bind(engine::reflect::ClassBuilder<AssetBundleUtility>& c) {
  c.Namespace("AssetBundles").Doc("Where bundles and data files are (the persistent copy first), and asset path rules.");
  // A function pointer does not carry C++ default arguments, so these four go through lambdas that
  // turn an absent argument into "", which selects the folder itself.
  c.Static("GetStreamingAssetsFilePath", [](std::optional<std::string> p) { return GetStreamingAssetsFilePath(p.value_or("")); })
      .Params({"assetPath"})
      .Doc("the package's bundle folder, joined with assetPath when given");
  c.Static("GetStreamingAssetsDataPath", [](std::optional<std::string> p) { return GetStreamingAssetsDataPath(p.value_or("")); })
      .Params({"assetPath"})
      .Doc("the same as GetStreamingAssetsFilePath");
  c.Static("GetPersistentDataPath", [](std::optional<std::string> p) { return GetPersistentDataPath(p.value_or("")); })
      .Params({"assetPath"})
      .Doc("the persistent bundle folder, joined with assetPath when given");
  c.Static("GetPersistentFilePath", [](std::optional<std::string> p) { return GetPersistentFilePath(p.value_or("")); })
      .Params({"assetPath"})
      .Doc("\"file://\" followed by the persistent data path");
  c.Static("CheckPersistentFileExists", &CheckPersistentFileExists).Params({"filePath"});
  c.Static("GetAssetBundleFileUrl", &GetAssetBundleFileUrl).Params({"filePath"}).Doc("the persistent copy when it exists, else the package's");
  c.Static("PackagePathToAssetsPath", &PackagePathToAssetsPath).Params({"assetPath"});
  c.Static("IsPackagePath", &IsPackagePath).Params({"assetPath"});
  c.Static("AssetsPathToPackagePath", &AssetsPathToPackagePath).Params({"assetPath"});
  c.Static("AssetBundlePathToAssetBundleName", &AssetBundlePathToAssetBundleName)
      .Params({"assetPath"})
      .Doc("\"UI/Prefabs/View\" gives \"ui/prefabs/view.assetbundle\"");
  c.Static("IsSafeAssetPath", &IsSafeAssetPath).Params({"assetPath"}).Doc("false for \"..\", absolute paths, backslashes, empty segments");
}

}  // namespace AssetBundles
