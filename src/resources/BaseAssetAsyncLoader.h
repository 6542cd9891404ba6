#pragma once
// What a caller of LoadAssetAsync holds: once done, the asset (null when its bundle or
// the asset could not be loaded).

#include <memory>

#include "engine/assets/Asset.h"
#include "resources/ResourceAsyncOperation.h"

namespace AssetBundles {

class BaseAssetAsyncLoader : public ResourceAsyncOperation {
 public:
  void Dispose() override { asset.reset(); }

  std::shared_ptr<engine::Asset> asset;
};

}  // namespace AssetBundles
