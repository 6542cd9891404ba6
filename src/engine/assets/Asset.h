#pragma once
// Assets as bundles hold them. Every loaded asset is an engine object, shared: whoever
// holds one keeps it alive, so assets loaded from a bundle outlive the bundle when it is
// unloaded keeping its loaded objects; unloading a bundle together with its loaded
// objects destroys them (they read as destroying, and the data kinds here drop their
// data at once).
//
// The kind of a stored file follows its extension: ".prefab" templates, ".mat" materials
// (engine::Material), ".controller" animator controllers, ".png" textures (Texture2D),
// ".spriteatlas" sprite atlases, and everything else text assets (raw bytes).

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

enum class AssetKind : uint8_t {
  Any,                 // a request that takes every kind
  Text,                // ".bytes", ".txt", ".json" and every unknown extension
  Template,            // ".prefab"
  Material,            // ".mat"
  AnimatorController,  // ".controller"
  Texture,             // ".png"
  SpriteAtlas,         // ".spriteatlas"
  Mesh,                // ".obj": a Wavefront OBJ mesh (render/Mesh.h)
  Manifest,            // the bundle manifest
};

// The kind that a file of this path decodes to, by its extension (any letter case).
AssetKind AssetKindForPath(std::string_view path);

// The file name of `path` without its last extension ("UI/Main.lua.bytes" gives
// "Main.lua"): the name of the asset stored under it.
std::string AssetNameOfPath(std::string_view path);

// The base of the data kinds of this folder: the path it was stored under.
class Asset : public Object {
 public:
  // The path under which the asset is stored in its bundle; empty for assets made at
  // run time.
  const std::string& Path() const { return path_; }

 protected:
  explicit Asset(std::string path) : Object(AssetNameOfPath(path)), path_(std::move(path)) {}
  // Drops the asset's payload; called once when it is destroyed.
  virtual void ReleaseData() {}

 private:
  void OnDestroyRequested() final { ReleaseData(); }
  std::string path_;
};

}  // namespace engine
