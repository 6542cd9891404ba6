#pragma once
// The base of every asset that a bundle holds: a kind, the path under which it is stored,
// and a name (the file name without its last extension). Assets are shared: whoever
// holds one keeps it alive, so assets loaded from a bundle outlive the bundle when it is
// unloaded keeping its loaded objects. Unloading a bundle together with its loaded
// objects releases their data at once: they then read as unloaded and empty.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

enum class AssetKind : uint8_t {
  Any,                 // a request that takes every kind
  Text,                // raw bytes (".bytes", ".txt", ".json" and every unknown kind)
  Template,            // ".prefab": a tree of objects with components and field values
  Material,            // ".mat"
  AnimatorController,  // ".controller"
  Texture,             // ".png"
  SpriteAtlas,         // ".spriteatlas"
  Manifest,            // the bundle manifest
};

std::string_view AssetKindName(AssetKind kind);

// The kind that a file of this path decodes to, by its extension (any letter case).
AssetKind AssetKindForPath(std::string_view path);

class Asset : public Object, public std::enable_shared_from_this<Asset> {
 public:
  AssetKind Kind() const { return kind_; }
  // The path under which the asset is stored in its bundle; empty for assets made at
  // run time.
  const std::string& Path() const { return path_; }
  std::string_view TypeName() const override { return AssetKindName(kind_); }
  // True once its bundle was unloaded with its loaded objects, or it was destroyed.
  bool IsUnloaded() const { return unloaded_; }

  // The file name of `path` without its last extension ("UI/Main.lua.bytes" gives
  // "Main.lua").
  static std::string NameOfPath(std::string_view path);

 protected:
  Asset(AssetKind kind, std::string path);
  // Drops the asset's payload; called once when it is unloaded.
  virtual void ReleaseData() {}

 private:
  void OnDestroyRequested() final;
  AssetKind kind_;
  std::string path_;
  bool unloaded_ = false;
};

}  // namespace engine
