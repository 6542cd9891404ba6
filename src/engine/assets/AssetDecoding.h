#pragma once
// Turns the stored bytes of a bundle entry into an asset of the kind of its extension.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/AssetBytes.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Result.h"

namespace engine {

// A failure when the bytes do not decode as that kind.
Result<std::shared_ptr<Object>> DecodeAsset(const std::string& path, AssetBytes bytes, const SpriteAtlas::Resolver& resolve);

class Material;
// A material from the JSON form of a ".mat" file stored under `path` (AssetDecoding.cpp
// describes it); textures come from `resolve`, which may be empty (then a material that
// names one is refused).
Result<std::shared_ptr<Material>> DecodeMaterial(const std::string& path, const nlohmann::json& doc,
                                                 const SpriteAtlas::Resolver& resolve);

}  // namespace engine
