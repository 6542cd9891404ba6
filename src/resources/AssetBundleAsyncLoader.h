#pragma once
// Loads one bundle with its dependencies: waits until the manager has every one of them
// in its bundle cache, then has the manager cache all assets of the bundle. Pooled.
//
// Progress until done: the share of the awaited bundles that have arrived, where a
// bundle still awaited counts with the progress of its pending web request (0 when none
// is registered); it stays below 1 (at most 0.99) until the loader is done, and is 0
// when it waited for nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/Script.h"
#include "resources/BaseAssetBundleAsyncLoader.h"
#include "resources/OperationPool.h"

namespace AssetBundles {

class AssetBundleAsyncLoader final : public BaseAssetBundleAsyncLoader, public OperationPool<AssetBundleAsyncLoader> {
  SCRIPT_CLASS(AssetBundleAsyncLoader)

 public:
  static constexpr float kMostProgressBeforeDone = 0.99f;

  AssetBundleAsyncLoader(Key, int32_t sequenceNumber);

  // `dependences` is empty when there are none.
  void Init(std::string name, const std::vector<std::string>& dependences);
  void Update() override;
  bool IsDone() const override;
  float Progress() const override;
  void Dispose() override;

  std::vector<std::string> waitingList;
  int32_t waitingCount = 0;
  bool isOver = false;
  const int32_t Sequence;
};

}  // namespace AssetBundles
