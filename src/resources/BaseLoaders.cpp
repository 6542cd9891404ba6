// The two abstract loader bases: their Dispose bodies and script surfaces.

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "resources/BaseAssetAsyncLoader.h"
#include "resources/BaseAssetBundleAsyncLoader.h"

namespace AssetBundles {

// Drops only the loader's own reference. Read or copy asset before disposing: a shared_ptr taken
// earlier keeps the object alive, while the field is null afterwards.
void BaseAssetAsyncLoader::Dispose() {
  HOTFIX(Dispose);
  asset.reset();
}

void BaseAssetAsyncLoader::Bind(engine::reflect::ClassBuilder<BaseAssetAsyncLoader>& c) {
  c.Base<ResourceAsyncOperation>().Namespace("AssetBundles").Doc("What LoadAssetAsync hands out: the asset, once done.");
  c.ReadOnlyField("asset", &BaseAssetAsyncLoader::asset).Doc("nil until done, and when the asset could not be loaded");
}

// Clears nothing at this level, unlike the asset loader above: assetBundle still holds its
// reference after this body has run, until an override or the loader's destruction releases it.
void BaseAssetBundleAsyncLoader::Dispose() { HOTFIX(Dispose); }

void BaseAssetBundleAsyncLoader::Bind(engine::reflect::ClassBuilder<BaseAssetBundleAsyncLoader>& c) {
  c.Base<ResourceAsyncOperation>()
      .Namespace("AssetBundles")
      .Doc("What LoadAssetBundleAsync hands out: the bundle, once done.");
  c.ReadOnlyField("assetBundleName", &BaseAssetBundleAsyncLoader::assetBundleName);
  c.ReadOnlyField("assetBundle", &BaseAssetBundleAsyncLoader::assetBundle)
      .Doc("nil until done, and when the bundle could not be read");
}

}  // namespace AssetBundles
