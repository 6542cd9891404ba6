#include "resources/AssetAsyncLoader.h"

#include "resources/AssetBundleManager.h"

namespace AssetBundles {

void AssetAsyncLoader::Init(std::string assetName, std::shared_ptr<engine::Object> cachedAsset) {
  AssetName = std::move(assetName);
  asset = std::move(cachedAsset);
  assetbundleLoader = nullptr;
  isOver = true;
}

void AssetAsyncLoader::Init(std::string assetName, BaseAssetBundleAsyncLoader* loader) {
  AssetName = std::move(assetName);
  asset.reset();
  assetbundleLoader = loader;
  isOver = false;
}

void AssetAsyncLoader::Update() {
  if (isOver) return;
  isOver = !assetbundleLoader || assetbundleLoader->IsDone();
  if (!isOver) return;
  asset = AssetBundleManager::Instance()->GetAssetCache(AssetName);
  if (assetbundleLoader) assetbundleLoader->Dispose();
  assetbundleLoader = nullptr;
}

float AssetAsyncLoader::Progress() const {
  if (isOver) return 1.0f;
  return assetbundleLoader ? assetbundleLoader->Progress() : 0.0f;
}

void AssetAsyncLoader::Dispose() {
  isOver = true;
  AssetName.clear();
  asset.reset();
  assetbundleLoader = nullptr;
  Recycle(this);
}

}  // namespace AssetBundles
