#pragma once
// What a caller of LoadAssetBundleAsync holds: the bundle's name and, once loaded, the
// bundle (null when it could not be read).

#include <memory>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "resources/ResourceAsyncOperation.h"

namespace AssetBundles {

class BaseAssetBundleAsyncLoader : public ResourceAsyncOperation {
 public:
  void Dispose() override {}

  std::string assetBundleName;
  std::shared_ptr<engine::AssetBundle> assetBundle;
};

}  // namespace AssetBundles
