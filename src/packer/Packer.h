#pragma once
// The packer: turns a content folder into the bundle folder that the host loads and that
// a resource server serves. The same content gives the same bytes.
//
//   CONTENT_DIR/AssetsPackage/**   the assets; each file goes into the bundle of its
//                                  folder ("UI/Prefabs/View/UILaunch.prefab" into
//                                  ui/prefabs/view.assetbundle), everything under Lua/
//                                  into lua.assetbundle, where each X.lua is stored
//                                  encrypted as X.lua.bytes
//   CONTENT_DIR/bundles.json       optional: folders given to other bundles, and
//                                  dependencies between bundles (see BundleLayout)
//   CONTENT_DIR/app_version.bytes, res_version.bytes, channel_name.bytes
//
// It writes OUT_DIR/AssetBundles/: every bundle, the manifest bundle "AssetBundles", the
// mapping bundle assetsmap_bytes.assetbundle (holding "AssetsMap.bytes": one
// "bundle,package path" line per asset), the size list "assetbundls_size.bytes" (one
// "bundle,kilobytes" line per bundle, rounded up) and copies of the three version
// files. The folder is built beside the old one and replaces it only when everything
// was written, so a failed pack leaves the previous output as it was. Hidden files and
// folders (names starting with ".") are left out. Every Lua module must compile: one
// that does not stops the pack with its file and line, before anything is written.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace packer {

// The resource version file of the bundle folder, copied from the content folder.
inline constexpr const char* kResVersionFile = "res_version.bytes";
// The application version file, likewise.
inline constexpr const char* kAppVersionFile = "app_version.bytes";

struct PackRequest {
  std::filesystem::path contentDir;
  std::filesystem::path outDir;  // may be empty for Build
  std::string luaKey;  // 13 ASCII characters; needed when there are Lua modules
};

struct PackResult {
  // "<file>: <reason>" ("<file>:<line>: <reason>" for a Lua module); empty on success.
  std::string error;
  size_t assetCount = 0;
  std::vector<std::string> bundleNames;  // the bundles of the manifest, in its order
  std::filesystem::path folder;          // OUT_DIR/AssetBundles
  // Build only: every file of the bundle folder by its name there ("lua.assetbundle",
  // "AssetBundles", "res_version.bytes").
  std::map<std::string, std::string> files;

  bool Ok() const { return error.empty(); }
};

// Packs and writes OUT_DIR/AssetBundles whole.
PackResult Pack(const PackRequest& request);
// Packs in memory and writes nothing: the same checks and the same bytes as Pack, in
// `files`. An output folder, when given, is checked as Pack checks it.
PackResult Build(const PackRequest& request);

// The files of a content folder that a pack reads, relative to it and in name order:
// "AssetsPackage/..." (hidden names left out), "bundles.json" when present, and the
// version files. What a watcher of the content looks at.
std::vector<std::filesystem::path> ContentInputs(const std::filesystem::path& contentDir);

// Whether a key can encrypt the scripts: exactly 13 printable ASCII characters.
bool IsValidLuaKey(const std::string& key);

}  // namespace packer
