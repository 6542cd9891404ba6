#pragma once
// What a caller of LoadAssetAsync holds: once done, the asset (null when its bundle or
// the asset could not be loaded).

#include <memory>

#include "engine/core/Object.h"
#include "engine/reflect/Script.h"
#include "resources/ResourceAsyncOperation.h"
#include "resources/ScriptHandles.h"

namespace AssetBundles {

class BaseAssetAsyncLoader : public ResourceAsyncOperation {
  SCRIPT_CLASS(BaseAssetAsyncLoader)

 public:
  void Dispose() override;

  std::shared_ptr<engine::Object> asset;
};

}  // namespace AssetBundles
