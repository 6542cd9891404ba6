/*
 * Connects the engine's atlas requests to the asset bundle manager while the component is enabled.
 * Each request becomes a coroutine that loads the atlas, hands it to the engine's callback and
 * disposes the loader. A failed load still calls back, with null.
 */
#include "resources/AtlasLoader.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "resources/AssetBundleManager.h"

namespace AssetBundles {

AtlasLoader::AtlasLoader() { HOTFIX_CTOR(); }

void AtlasLoader::OnEnable() {
  HOTFIX(OnEnable);
  engine::Engine& e = engine::Engine::Current();
  e.KeepOnSceneLoad(GetGameObject());
  // The listener captures this, so OnDisable must remove it before the component goes away.
  subscription_ = e.System<engine::SpriteAtlasManager>().atlasRequested.Add(
      [this](const std::string& tag, const engine::SpriteAtlasManager::AtlasCallback& callback) { RequestAtlas(tag, callback); },
      this);
}

void AtlasLoader::OnDisable() {
  HOTFIX(OnDisable);
  if (auto* atlases = engine::Engine::Current().FindSystem<engine::SpriteAtlasManager>()) atlases->atlasRequested.Remove(subscription_);
  subscription_ = 0;
}

void AtlasLoader::RequestAtlas(const std::string& tag, const engine::SpriteAtlasManager::AtlasCallback& callback) {
  HOTFIX(RequestAtlas, tag, callback);
  // The tag "hero" asks for "UI/Atlas/hero.spriteatlas".
  StartCoroutine(DoLoadAsset(callback, fmt::format(fmt::runtime(pathFormat), tag)));
}

// Both parameters are taken by value because the coroutine outlives the request that started it;
// references could dangle after co_await.
engine::Sequence AtlasLoader::DoLoadAsset(engine::SpriteAtlasManager::AtlasCallback callback, std::string path) {
  BaseAssetAsyncLoader* loader = AssetBundleManager::Instance()->LoadAssetAsync(path, engine::AssetKind::SpriteAtlas);
  if (!loader) {
    if (callback) callback(nullptr);
    co_return;
  }
  co_await *loader;
  // Must run before Dispose, which may clear the asset. An asset of another type casts to null.
  if (callback) callback(std::dynamic_pointer_cast<engine::SpriteAtlas>(loader->asset));
  loader->Dispose();
}

void AtlasLoader::Bind(engine::reflect::ClassBuilder<AtlasLoader>& c) {
  c.Base<engine::Component>()
      .Namespace("AssetBundles")
      .Doc("Answers the engine's late-binding atlas requests by loading the atlas through the asset bundle manager.");
  c.Constant("pathFormat", std::string(pathFormat));
}

}  // namespace AssetBundles
