#include "resources/AssetBundleAsyncLoader.h"

#include <algorithm>

#include "resources/AssetBundleManager.h"

namespace AssetBundles {

void AssetBundleAsyncLoader::Init(std::string name, const std::vector<std::string>* dependences) {
  assetBundleName = std::move(name);
  isOver = false;
  waitingList.clear();
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  assetBundle = manager.GetAssetBundleCache(assetBundleName);
  if (!manager.IsAssetBundleLoaded(assetBundleName)) waitingList.push_back(assetBundleName);
  if (dependences) {
    for (const std::string& d : *dependences) {
      if (!manager.IsAssetBundleLoaded(d)) waitingList.push_back(d);
    }
  }
  waitingCount = int32_t(waitingList.size());
}

void AssetBundleAsyncLoader::Update() {
  if (isOver) return;
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  for (size_t i = waitingList.size(); i-- > 0;) {
    if (!manager.IsAssetBundleLoaded(waitingList[i])) continue;
    if (waitingList[i] == assetBundleName) assetBundle = manager.GetAssetBundleCache(assetBundleName);
    waitingList.erase(waitingList.begin() + std::ptrdiff_t(i));
  }
  isOver = waitingList.empty();
  if (isOver) manager.AddAssetBundleAssetsCache(assetBundleName, {});
}

float AssetBundleAsyncLoader::Progress() const {
  if (isOver) return 1.0f;
  if (waitingCount <= 0) return 0.0f;
  const AssetBundleManager* manager = AssetBundleManager::Instance();
  float arrived = float(waitingCount) - float(waitingList.size());
  for (const std::string& name : waitingList) {
    if (const ResourceWebRequester* creator = manager ? manager->GetAssetBundleAsyncCreator(name) : nullptr) {
      arrived += creator->Progress();
    }
  }
  return std::min(arrived / float(waitingCount), kMostProgressBeforeDone);
}

void AssetBundleAsyncLoader::Dispose() {
  waitingList.clear();
  waitingCount = 0;
  assetBundleName.clear();
  assetBundle.reset();
  Recycle(this);
}

}  // namespace AssetBundles
