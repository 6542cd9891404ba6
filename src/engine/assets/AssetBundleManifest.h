#pragma once
// The manifest of a build of bundles: every bundle's name, its variant when it has one,
// its 128-bit content hash (Hash128 of the bundle file) and its direct dependencies;
// a bundle's transitive dependencies are worked out when first asked for (loading stays
// linear in the manifest whatever the shape of its dependencies), on the main thread. It lives in the manifest bundle
// under the asset name "AssetBundleManifest", as JSON:
//
//   { "bundles": [ { "name": "ui/prefabs/view.assetbundle",
//                    "hash": "<32 hexadecimal digits>",
//                    "dependencies": ["ui/common.assetbundle"] },
//                  { "name": "models/tank.assetbundle.hd", "variant": "hd", "hash": "..." } ] }
//
// A bundle with a variant is named "<name>.<variant>". Decoding refuses a malformed
// document: a wrong shape, a bad hash, a repeated name, or a name that is not a plain
// relative name (it becomes a file path and a URL).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Result.h"
#include "engine/crypto/Hash128.h"

namespace engine {

class AssetBundleManifest final : public Asset {
 public:
  static constexpr std::string_view kAssetName = "AssetBundleManifest";

  struct Entry {
    std::string name;
    std::string variant;
    Hash128 hash;
    std::vector<std::string> dependencies;  // direct
  };

  explicit AssetBundleManifest(std::vector<Entry> entries, std::string path = std::string(kAssetName));
  std::string_view TypeName() const override { return "AssetBundleManifest"; }

  // A failure for a malformed document.
  static Result<std::shared_ptr<AssetBundleManifest>> Parse(std::string path, std::string_view json);
  // The JSON form of these entries, in their order; the same entries give the same bytes.
  static std::string Serialize(const std::vector<Entry>& entries);

  const std::vector<std::string>& GetAllAssetBundles() const { return names_; }
  const std::vector<std::string>& GetAllAssetBundlesWithVariant() const { return withVariant_; }
  // All zero for a bundle the manifest does not name.
  Hash128 GetAssetBundleHash(std::string_view name) const;
  // Empty for a bundle the manifest does not name.
  const std::vector<std::string>& GetDirectDependencies(std::string_view name) const;
  // Every bundle reached through dependencies, depth first in listed order, each once,
  // without the bundle itself (also when a cycle leads back to it).
  const std::vector<std::string>& GetAllDependencies(std::string_view name) const;
  const std::vector<Entry>& Entries() const { return entries_; }
  // The entry of a bundle; null when the manifest does not name it.
  const Entry* Find(std::string_view name) const;

 private:
  void ReleaseData() override;

  std::vector<Entry> entries_;
  std::vector<std::string> names_;
  std::vector<std::string> withVariant_;
  mutable std::vector<std::vector<std::string>> all_;  // per entry, once worked out
  mutable std::vector<bool> allWorkedOut_;
  // Name to entry; the names are those of entries_, which never moves once made.
  std::unordered_map<std::string_view, size_t> index_;
};

}  // namespace engine
