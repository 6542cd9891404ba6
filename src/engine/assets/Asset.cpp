#include "engine/assets/Asset.h"

#include "engine/assets/AssetPaths.h"

namespace engine {

std::string_view AssetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Any: return "Object";
    case AssetKind::Text: return "TextAsset";
    case AssetKind::Template: return "GameObject";
    case AssetKind::Material: return "Material";
    case AssetKind::AnimatorController: return "AnimatorController";
    case AssetKind::Texture: return "Texture2D";
    case AssetKind::SpriteAtlas: return "SpriteAtlas";
    case AssetKind::Manifest: return "AssetBundleManifest";
  }
  return "Object";
}

AssetKind AssetKindForPath(std::string_view path) {
  std::string lower = ToLowerAscii(path);
  if (EndsWith(lower, ".prefab")) return AssetKind::Template;
  if (EndsWith(lower, ".mat")) return AssetKind::Material;
  if (EndsWith(lower, ".controller")) return AssetKind::AnimatorController;
  if (EndsWith(lower, ".png")) return AssetKind::Texture;
  if (EndsWith(lower, ".spriteatlas")) return AssetKind::SpriteAtlas;
  return AssetKind::Text;
}

std::string Asset::NameOfPath(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = file.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot));
}

Asset::Asset(AssetKind kind, std::string path) : Object(NameOfPath(path)), kind_(kind), path_(std::move(path)) {}

void Asset::OnDestroyRequested() {
  if (unloaded_) return;
  unloaded_ = true;
  ReleaseData();
}

}  // namespace engine
