#pragma once
// What a caller of LoadAssetBundleAsync holds: the bundle's name and, once loaded, the
// bundle (null when it could not be read).

#include <memory>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/reflect/Script.h"
#include "resources/ResourceAsyncOperation.h"
#include "resources/ScriptHandles.h"

namespace AssetBundles {

class BaseAssetBundleAsyncLoader : public ResourceAsyncOperation {
  SCRIPT_CLASS(BaseAssetBundleAsyncLoader)

 public:
  void Dispose() override;

  std::string assetBundleName;
  std::shared_ptr<engine::AssetBundle> assetBundle;
};

}  // namespace AssetBundles
