#pragma once
// An asset bundle: a zip archive whose entries are assets stored under their paths
// ("Assets/AssetsPackage/UI/Prefabs/View/UILaunch.prefab"). Names are looked up without
// regard to letter case. An asset is decoded by the kind of its extension (see
// AssetKindForPath) the first time it is loaded; loading it again gives the same object
// while anyone holds it.
//
// Opening checks the archive's structure, so a truncated or garbled file gives no bundle
// (logged); an entry whose data does not match its CRC, or that does not decode as its
// kind, loads as nothing (logged). Archives of the kind the bundle writer makes are read
// straight from memory (stored entries reach their assets without a copy); any other zip
// archive goes through the archive library. Everything here runs on the main thread.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBytes.h"
#include "engine/assets/ZipDirectory.h"
#include "engine/core/Object.h"

namespace engine {

class AssetBundle final : public Object {
 public:
  // Null, with a logged error, when the file cannot be read or is not a bundle.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& file);
  // The bundle keeps `bytes` alive. `name` is used in messages and as the bundle's name.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::shared_ptr<const std::string> bytes, std::string name);

  ~AssetBundle() override;
  std::string_view TypeName() const override { return "AssetBundle"; }

  bool Contains(std::string_view assetName) const;
  // The stored names, in archive order.
  std::vector<std::string> GetAllAssetNames() const;

  // Null when absent (silently), damaged or not decodable (logged), or after Unload.
  std::shared_ptr<Object> LoadAsset(std::string_view assetName);
  // The same, null also for an asset of another type.
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view assetName) {
    return std::dynamic_pointer_cast<T>(LoadAsset(assetName));
  }
  // Every asset that loads, in archive order.
  std::vector<std::shared_ptr<Object>> LoadAllAssets();
  // The raw stored bytes of an entry; false when absent or damaged (logged).
  bool ReadEntry(std::string_view assetName, std::string& out) const;

  // Closes the bundle. With `unloadAllLoadedObjects` the assets loaded from it are
  // unloaded too (their holders see them unloaded and empty); without, they live on.
  void Unload(bool unloadAllLoadedObjects);
  bool IsUnloaded() const { return !open_; }

  // Bundles open now, in this process (for leak checks in tests).
  static size_t OpenCount();

 private:
  struct Archive;
  AssetBundle(std::string name, std::shared_ptr<const std::string> bytes, std::vector<ZipEntryRecord> entries,
              std::unique_ptr<Archive> archive);
  const size_t* FindEntry(std::string_view assetName) const;
  // The entry's bytes: a view into the archive for stored entries, owned otherwise.
  bool ReadEntryBytes(size_t index, AssetBytes& out) const;
  bool ReadDirect(size_t index, AssetBytes& out) const;

  std::shared_ptr<const std::string> bytes_;
  std::vector<ZipEntryRecord> entries_;  // read from memory when the archive library is not used
  std::unique_ptr<Archive> archive_;     // the archive library's handle, for other archives
  bool open_ = true;
  std::vector<std::string> names_;
  std::unordered_map<std::string, size_t> lookup_;  // lower-case name to entry index
  std::unordered_map<size_t, std::weak_ptr<Object>> loaded_;
  std::vector<size_t> decoding_;  // entries being decoded now, innermost last
};

}  // namespace engine
