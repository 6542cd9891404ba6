/*
 * Tracks one bundle and its dependencies until the manager reports them all loaded; it only
 * watches and starts no request itself. Init lists the bundles still missing, Update strikes off
 * those that have arrived, and an empty list makes it ask the manager to cache the bundle's
 * assets. That request sits in Update, so even a load with nothing to wait for needs one Update
 * before it is done.
 */
#include "resources/AssetBundleAsyncLoader.h"

#include <algorithm>

#include "engine/hotfix/Hotfix.h"
#include "resources/AssetBundleManager.h"
#include "resources/OperationBinding.h"

namespace AssetBundles {

AssetBundleAsyncLoader::AssetBundleAsyncLoader([[maybe_unused]] Key key, int32_t sequenceNumber) : Sequence(sequenceNumber) {
  HOTFIX_CTOR(key, sequenceNumber);
}

bool AssetBundleAsyncLoader::IsDone() const {
  HOTFIX(IsDone);
  return isOver;
}

void AssetBundleAsyncLoader::Init(std::string name, const std::vector<std::string>& dependences) {
  HOTFIX(Init, name, dependences);
  assetBundleName = std::move(name);
  isOver = false;
  waitingList.clear();
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  assetBundle = manager.GetAssetBundleCache(assetBundleName);
  if (!manager.IsAssetBundleLoaded(assetBundleName)) waitingList.push_back(assetBundleName);
  for (const std::string& d : dependences) {
    if (!manager.IsAssetBundleLoaded(d)) waitingList.push_back(d);
  }
  // Stays fixed while waitingList shrinks, which gives Progress its denominator.
  waitingCount = int32_t(waitingList.size());
}

void AssetBundleAsyncLoader::Update() {
  HOTFIX(Update);
  if (isOver) return;
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  // Walks backwards so that erasing an entry does not shift those still to be visited.
  for (size_t i = waitingList.size(); i-- > 0;) {
    if (!manager.IsAssetBundleLoaded(waitingList[i])) continue;
    // The lookup in Init came before this bundle had loaded, so it is repeated on arrival.
    if (waitingList[i] == assetBundleName) assetBundle = manager.GetAssetBundleCache(assetBundleName);
    waitingList.erase(waitingList.begin() + std::ptrdiff_t(i));
  }
  isOver = waitingList.empty();
  if (isOver) manager.AddAssetBundleAssetsCache(assetBundleName, {});
}

float AssetBundleAsyncLoader::Progress() const {
  HOTFIX(Progress);
  if (isOver) return 1.0f;
  // Nothing was awaited but Update has not run yet; this also avoids dividing by zero.
  if (waitingCount <= 0) return 0.0f;
  const AssetBundleManager* manager = AssetBundleManager::Instance();
  float arrived = float(waitingCount) - float(waitingList.size());
  for (const std::string& name : waitingList) {
    // A bundle without a requester adds nothing. With four awaited and two left, one at 0.5 and
    // one without a requester, the result is (4 - 2 + 0.5) / 4 = 0.625.
    if (const ResourceWebRequester* creator = manager ? manager->GetAssetBundleAsyncCreator(name) : nullptr) {
      arrived += creator->Progress();
    }
  }
  // Finished requests can bring the sum to the full count before Update has run; the cap reserves
  // 1.0 for isOver.
  return std::min(arrived / float(waitingCount), kMostProgressBeforeDone);
}

void AssetBundleAsyncLoader::Dispose() {
  HOTFIX(Dispose);
  waitingList.clear();
  waitingCount = 0;
  assetBundleName.clear();
  assetBundle.reset();
  Recycle(this);
}

void AssetBundleAsyncLoader::Bind(engine::reflect::ClassBuilder<AssetBundleAsyncLoader>& c) {
  c.Doc("Loads one bundle with its dependencies; once done, every asset of the bundle is in the manager's asset cache. "
        "Progress before that: the share of awaited bundles arrived, each still awaited counting with its request's "
        "progress, at most 0.99.");
  BindOperation<AssetBundleAsyncLoader, BaseAssetBundleAsyncLoader>(c);
  c.Method("Init", &AssetBundleAsyncLoader::Init).Params({"name", "dependences"});
  c.ReadOnlyField("waitingList", &AssetBundleAsyncLoader::waitingList).Doc("the bundles still awaited");
  c.ReadOnlyField("waitingCount", &AssetBundleAsyncLoader::waitingCount).Doc("the bundles awaited at the start");
  c.ReadOnlyField("isOver", &AssetBundleAsyncLoader::isOver);
}

}  // namespace AssetBundles
