#pragma once
// Loads one asset by its package path: done at once when the asset was cached, else when
// its bundle loader is done, and then takes the asset from the manager's asset cache.
// Pooled; it disposes its bundle loader itself.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/reflect/Script.h"
#include "resources/BaseAssetAsyncLoader.h"
#include "resources/BaseAssetBundleAsyncLoader.h"
#include "resources/OperationPool.h"

namespace AssetBundles {

class AssetAsyncLoader final : public BaseAssetAsyncLoader, public OperationPool<AssetAsyncLoader> {
  SCRIPT_CLASS(AssetAsyncLoader)

 public:
  AssetAsyncLoader(Key, int32_t sequenceNumber);

  void Init(std::string assetName, std::shared_ptr<engine::Object> cachedAsset);
  void Init(std::string assetName, BaseAssetBundleAsyncLoader* loader);
  void Update() override;
  bool IsDone() const override;
  float Progress() const override;
  void Dispose() override;

  bool isOver = false;
  BaseAssetBundleAsyncLoader* assetbundleLoader = nullptr;
  const int32_t Sequence;
  std::string AssetName;
};

}  // namespace AssetBundles
