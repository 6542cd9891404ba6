/*
 * Keeps a map from tag to atlas and fills it on demand: a request is answered from the map, or
 * raised as an event whose answer goes through Bind before it reaches the caller.
 */
#include "engine/assets/SpriteAtlasManager.h"

#include "engine/core/Log.h"

namespace engine {

bool SpriteAtlasManager::RequestAtlas(const std::string& tag, AtlasCallback callback) {
  if (auto atlas = GetBoundAtlas(tag)) {
    if (callback) callback(atlas);
    return true;
  }
  if (atlasRequested.Empty()) {
    Log::Warningf("sprite atlas '{}' is needed but nothing answers atlas requests", tag);
    return false;
  }
  AtlasCallback answer = [this, callback = std::move(callback)](std::shared_ptr<SpriteAtlas> atlas) {
    if (atlas) Bind(atlas);
    if (callback) callback(std::move(atlas));
  };
  atlasRequested.Raise(tag, answer);
  return true;
}

std::shared_ptr<SpriteAtlas> SpriteAtlasManager::GetBoundAtlas(std::string_view tag) const {
  auto it = bound_.find(tag);
  // An atlas being destroyed counts as unbound, so the next request raises the event again.
  if (it == bound_.end() || it->second->IsDestroying()) return nullptr;
  return it->second;
}

void SpriteAtlasManager::Bind(std::shared_ptr<SpriteAtlas> atlas) {
  if (atlas) bound_.insert_or_assign(atlas->Tag(), std::move(atlas));
}

}  // namespace engine
