#include "engine/assets/AssetDecoding.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AnimatorController.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/Material.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/TextAsset.h"

namespace engine {

using nlohmann::json;

namespace {
bool ParseJson(std::string_view bytes, json& out, std::string& error) {
  out = json::parse(bytes, nullptr, false);
  if (out.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  return true;
}
}  // namespace

std::shared_ptr<Asset> DecodeAsset(const std::string& path, AssetBytes stored, const SpriteAtlas::Resolver& resolve,
                                   std::string& error) {
  const std::string_view bytes = stored.data;
  if (path == AssetBundleManifest::kAssetName) return AssetBundleManifest::Parse(path, bytes, error);
  json doc;
  switch (AssetKindForPath(path)) {
    case AssetKind::Template:
      if (!ParseJson(bytes, doc, error)) return nullptr;
      error = ObjectTemplate::Validate(doc);
      if (!error.empty()) return nullptr;
      return std::make_shared<ObjectTemplate>(path, std::move(doc));
    case AssetKind::Material:
      if (!ParseJson(bytes, doc, error)) return nullptr;
      return Material::FromJson(path, doc, error);
    case AssetKind::AnimatorController:
      if (!ParseJson(bytes, doc, error)) return nullptr;
      if (!doc.is_object()) {
        error = "an animator controller must be a JSON object";
        return nullptr;
      }
      return std::make_shared<AnimatorController>(path, std::move(doc));
    case AssetKind::Texture:
      return Texture2D::FromPng(path, bytes, error);
    case AssetKind::SpriteAtlas:
      if (!ParseJson(bytes, doc, error)) return nullptr;
      return SpriteAtlas::FromJson(path, doc, resolve, error);
    case AssetKind::Any:
    case AssetKind::Text:
    case AssetKind::Manifest:
      break;
  }
  return std::make_shared<TextAsset>(path, std::move(stored));
}

}  // namespace engine
