#pragma once
// What a caller of LoadAssetAsync holds: once done, the asset (null when its bundle or
// the asset could not be loaded).

#include <memory>

#include "engine/core/Object.h"
#include "resources/ResourceAsyncOperation.h"

namespace AssetBundles {

class BaseAssetAsyncLoader : public ResourceAsyncOperation {
 public:
  void Dispose() override { asset.reset(); }

  std::shared_ptr<engine::Object> asset;
};

}  // namespace AssetBundles
