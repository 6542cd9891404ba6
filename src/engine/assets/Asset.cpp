/*
 * Derives an asset's kind and name from its stored path alone, without looking at the data.
 */
#include "engine/assets/Asset.h"

#include "engine/assets/AssetPaths.h"

namespace engine {

// An unknown or absent extension gives Text, so no path is refused.
AssetKind AssetKindForPath(std::string_view path) {
  std::string lower = ToLowerAscii(path);
  if (EndsWith(lower, ".prefab")) return AssetKind::Template;
  if (EndsWith(lower, ".mat")) return AssetKind::Material;
  if (EndsWith(lower, ".controller")) return AssetKind::AnimatorController;
  if (EndsWith(lower, ".png")) return AssetKind::Texture;
  if (EndsWith(lower, ".spriteatlas")) return AssetKind::SpriteAtlas;
  if (EndsWith(lower, ".obj")) return AssetKind::Mesh;
  return AssetKind::Text;
}

// The folder is cut off first, so a dot in it does not count: "a.b/c" gives "c". A leading dot
// starts no extension: ".hidden" stays whole.
std::string AssetNameOfPath(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = file.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot));
}

}  // namespace engine
