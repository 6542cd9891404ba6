#pragma once
// Turns the stored bytes of a bundle entry into an asset of the kind of its extension.

#include <memory>
#include <string>

#include "engine/assets/AssetBytes.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Result.h"

namespace engine {

// A failure when the bytes do not decode as that kind.
Result<std::shared_ptr<Object>> DecodeAsset(const std::string& path, AssetBytes bytes, const SpriteAtlas::Resolver& resolve);

}  // namespace engine
