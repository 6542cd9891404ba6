#pragma once
// Late binding of sprite atlases: sprites refer to their atlas by tag, and the first time
// an atlas of a tag is needed the engine asks the application for it through
// `atlasRequested`, handing over the tag and a callback that takes the atlas (or null).
// Atlases handed back are bound to their tag for the rest of the run. One per engine:
// Engine::System<SpriteAtlasManager>().

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/SpriteAtlas.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"

namespace engine {

class Engine;

class SpriteAtlasManager final : public EngineSystem {
 public:
  using AtlasCallback = std::function<void(std::shared_ptr<SpriteAtlas>)>;

  explicit SpriteAtlasManager(Engine&) {}

  // Raised with the tag and the callback to answer with.
  Event<const std::string&, const AtlasCallback&> atlasRequested;

  // Answers at once from the bound atlas of the tag; otherwise raises atlasRequested,
  // binds what the listener hands back and passes it on to `callback`. False, and
  // `callback` not called, when nobody listens.
  bool RequestAtlas(const std::string& tag, AtlasCallback callback = {});

  // The atlas bound to the tag, or null.
  std::shared_ptr<SpriteAtlas> GetBoundAtlas(std::string_view tag) const;
  void Bind(std::shared_ptr<SpriteAtlas> atlas);

 private:
  std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>> bound_;
};

}  // namespace engine
