#pragma once
// Answers the engine's late-binding atlas requests: when a sprite's atlas is first
// needed, loads "UI/Atlas/<tag>.spriteatlas" through the asset bundle manager and hands
// the atlas (or nothing) to the engine. One enabled instance in the first scene serves
// the whole run; it survives scene loads.

#include <string>
#include <string_view>

#include "engine/assets/SpriteAtlasManager.h"
#include "engine/core/Event.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/Script.h"
#include "engine/scene/Component.h"
#include "resources/ScriptHandles.h"

namespace AssetBundles {

class AtlasLoader final : public engine::Component {
  SCRIPT_CLASS(AtlasLoader)

 public:
  AtlasLoader();

  static constexpr std::string_view pathFormat = "UI/Atlas/{0}.spriteatlas";

  std::string_view TypeName() const override { return "AtlasLoader"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RequestAtlas(const std::string& tag, const engine::SpriteAtlasManager::AtlasCallback& callback);
  // A sequence: no hotfix check of its own; RequestAtlas, which starts it, has one.
  engine::Sequence DoLoadAsset(engine::SpriteAtlasManager::AtlasCallback callback, std::string path);

  engine::ListenerId subscription_ = 0;
};

}  // namespace AssetBundles
