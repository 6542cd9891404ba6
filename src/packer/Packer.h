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
// folders (names starting with ".") are left out.

#include <filesystem>
#include <string>
#include <vector>

namespace packer {

struct PackRequest {
  std::filesystem::path contentDir;
  std::filesystem::path outDir;
  std::string luaKey;  // 13 ASCII characters; needed when there are Lua modules
};

struct PackResult {
  // "<file>: <reason>"; empty on success.
  std::string error;
  size_t assetCount = 0;
  std::vector<std::string> bundleNames;  // the bundles of the manifest, in its order
  std::filesystem::path folder;          // OUT_DIR/AssetBundles

  bool Ok() const { return error.empty(); }
};

PackResult Pack(const PackRequest& request);

// Whether a key can encrypt the scripts: exactly 13 printable ASCII characters.
bool IsValidLuaKey(const std::string& key);

}  // namespace packer
