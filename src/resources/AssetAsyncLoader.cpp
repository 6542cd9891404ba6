/*
 * Waits for one asset through a pooled object that Init prepares for each use. The cached form of
 * Init finishes at once; the loader form leaves isOver false until an Update finds the bundle
 * loader done, takes the asset from the manager's cache and disposes the loader. Dispose empties
 * the object and returns it to the pool, so a caller must not touch it afterwards.
 */
#include "resources/AssetAsyncLoader.h"

#include "engine/hotfix/Hotfix.h"
#include "resources/AssetBundleManager.h"
#include "resources/OperationBinding.h"

namespace AssetBundles {

// Sequence is const, so its number stays with the object through each reuse from the pool.
AssetAsyncLoader::AssetAsyncLoader([[maybe_unused]] Key key, int32_t sequenceNumber) : Sequence(sequenceNumber) { HOTFIX_CTOR(key, sequenceNumber); }

bool AssetAsyncLoader::IsDone() const {
  HOTFIX(IsDone);
  return isOver;
}

void AssetAsyncLoader::Init(std::string assetName, std::shared_ptr<engine::Object> cachedAsset) {
  HOTFIX(Init, assetName, cachedAsset);
  AssetName = std::move(assetName);
  asset = std::move(cachedAsset);
  assetbundleLoader = nullptr;
  isOver = true;
}

void AssetAsyncLoader::Init(std::string assetName, BaseAssetBundleAsyncLoader* loader) {
  HOTFIX(Init, assetName, loader);
  AssetName = std::move(assetName);
  asset.reset();
  assetbundleLoader = loader;
  isOver = false;
}

void AssetAsyncLoader::Update() {
  HOTFIX(Update);
  if (isOver) return;
  // A null loader counts as done, so the next Update goes straight to the cache lookup.
  isOver = !assetbundleLoader || assetbundleLoader->IsDone();
  if (!isOver) return;
  asset = AssetBundleManager::Instance()->GetAssetCache(AssetName);
  if (assetbundleLoader) assetbundleLoader->Dispose();
  // A disposed loader may be recycled and serve another load, so the pointer must not outlive this
  // step.
  assetbundleLoader = nullptr;
}

float AssetAsyncLoader::Progress() const {
  HOTFIX(Progress);
  if (isOver) return 1.0f;
  // Reports 0 for a null loader until the next Update finishes the operation.
  return assetbundleLoader ? assetbundleLoader->Progress() : 0.0f;
}

void AssetAsyncLoader::Dispose() {
  HOTFIX(Dispose);
  isOver = true;
  AssetName.clear();
  asset.reset();
  assetbundleLoader = nullptr;
  // Comes last, because the pool may hand the object out again once it is back.
  Recycle(this);
}

void AssetAsyncLoader::Bind(engine::reflect::ClassBuilder<AssetAsyncLoader>& c) {
  c.Doc("Loads one asset by its package path: done at once when it was cached, else when its bundle loader is done.");
  BindOperation<AssetAsyncLoader, BaseAssetAsyncLoader>(c);
  // The cached-asset form first: Init(name, nil) is a loader that is done with no asset.
  c.Method("Init", [](AssetAsyncLoader& self, const std::string& assetName, std::shared_ptr<engine::Object> asset) {
     self.Init(assetName, std::move(asset));
   }).Params({"assetName", "asset"}).Doc("done at once with asset (one the manager or its operations hold, or nil)");
  c.Method("Init", [](AssetAsyncLoader& self, const std::string& assetName, BaseAssetBundleAsyncLoader* loader) {
     self.Init(assetName, loader);
   }).Params({"assetName", "loader"}).Doc("done once loader is, with the asset the manager then has cached");
  c.ReadOnlyField("isOver", &AssetAsyncLoader::isOver);
  c.ReadOnlyField("assetbundleLoader", &AssetAsyncLoader::assetbundleLoader).Doc("the bundle loader it waits on, or nil");
  c.ReadOnlyField("AssetName", &AssetAsyncLoader::AssetName).Doc("the package path of the asset");
}

}  // namespace AssetBundles
