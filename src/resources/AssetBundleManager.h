#pragma once
// The one place through which the host and the scripts obtain content. It loads the
// manifest and the asset path mapping, loads bundles with their dependencies, caches
// bundles and assets, counts references to bundles so that a bundle is unloaded as soon
// as nothing needs it (unless it is resident), and runs every web request of the
// application's data traffic through one queue with at most five requests in flight.
// A component singleton: its queues advance once per frame, in Update.
//
// Reference counts: a bundle's count is 1 while the manager's own request for it is in
// flight, plus 1 per bundle loader loading it as its main bundle until that loader is
// done, plus 1 per loaded bundle depending on it until that one is unloaded with its
// dependencies. At 0 or below the bundle is unloaded unless it is resident.
//
// Damaged persistent copies (PersistentRepair.cpp): a bundle read from the persistent
// folder that does not open, or whose content hash is not the one the persistent
// manifest names, is removed, and its request goes again, at once, for the package's
// copy; callers only see the request end with that copy. The hash is worked out only for
// a file changed after the persistent manifest was written (the updater writes the
// manifest after every bundle it checked), so an untouched folder costs one file status
// per load. When the package's copy is not the one the manifest names (or there is none),
// the bundle goes into the repair list ("repair_bundles.bytes"), which the updater's next
// check downloads. A persistent manifest that does not load leaves nothing to check the
// persistent bundles against: the persistent folder is discarded and the package's
// manifest and bundles are used.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Sequence.h"
#include "engine/crypto/Hash128.h"
#include "engine/reflect/Script.h"
#include "engine/scene/MonoSingleton.h"
#include "resources/AssetAsyncLoader.h"
#include "resources/AssetBundleAsyncLoader.h"
#include "resources/AssetsPathMapping.h"
#include "resources/Manifest.h"
#include "resources/ResourceWebRequester.h"
#include "resources/ScriptHandles.h"

namespace AssetBundles {

class AssetBundleManager final : public engine::MonoSingleton<AssetBundleManager> {
  SCRIPT_CLASS(AssetBundleManager)

 public:
  static constexpr int32_t MAX_ASSET_BUNDLE_CREATE_NUM = 5;
  static constexpr std::string_view ManifestBundleName = "AssetBundles";

  std::string_view TypeName() const override { return "AssetBundleManager"; }

  AssetBundleManager();

  const std::shared_ptr<Manifest>& curManifest() const;
  // The resource server's base URL (ResourceSettings::ServerResourceUrl).
  static const std::string& DownloadUrl();
  bool IsProcessRunning() const;

  // ---- bundle cache and residency ----
  void SetAssetBundleResident(const std::string& assetBundleName, bool resident);
  bool IsAssetBundleResident(const std::string& assetBundleName) const;
  bool IsAssetBundleLoaded(const std::string& assetBundleName) const;
  std::shared_ptr<engine::AssetBundle> GetAssetBundleCache(const std::string& assetBundleName) const;
  void RemoveAssetBundleCache(const std::string& assetBundleName);
  void AddAssetBundleCache(const std::string& assetBundleName, std::shared_ptr<engine::AssetBundle> assetBundle);
  int32_t GetReferenceCount(const std::string& assetBundleName) const;
  int32_t IncreaseReferenceCount(const std::string& assetBundleName);
  int32_t DecreaseReferenceCount(const std::string& assetBundleName);

  // ---- asset cache ----
  bool IsAssetLoaded(const std::string& assetName) const;
  std::shared_ptr<engine::Object> GetAssetCache(const std::string& assetName) const;
  void AddAssetCache(const std::string& assetName, std::shared_ptr<engine::Object> asset);
  void ClearAssetsCacheByName(const std::string& assetName);
  void ClearAssetsCache();
  void AddAssetBundleAssetsCache(const std::string& assetBundleName, std::string_view postfix);

  // ---- web requests: the caller waits on, reads and disposes what it gets ----
  ResourceWebRequester* DownloadWebResourceAsync(const std::string& url, int32_t timeout = 0);
  // DownloadUrl followed by `filePath` with each path segment percent-encoded. Null
  // (logged) when DownloadUrl is empty. Resource-server downloads have no time limit
  // (the web limits' connect time-out and stall rule end a dead server); the scripts'
  // form takes a time-out for its signature's sake and ignores it.
  ResourceWebRequester* DownloadAssetFileAsync(const std::string& filePath, bool ab = false);
  ResourceWebRequester* DownloadAssetBundleAsync(const std::string& filePath);
  ResourceWebRequester* RequestAssetFileAsync(const std::string& filePath, bool streamingAssetsOnly = false);
  ResourceWebRequester* RequestAssetBundleAsync(const std::string& assetBundleName);
  // The manager's own bundle request; false when the bundle is loaded or requested.
  bool CreateAssetBundleAsync(const std::string& assetBundleName);
  ResourceWebRequester* GetAssetBundleAsyncCreator(const std::string& assetBundleName) const;

  // ---- loading ----
  BaseAssetBundleAsyncLoader* LoadAssetBundleAsync(const std::string& assetBundleName);
  // Null (logged) for a path the mapping does not know. `assetType` restricts nothing.
  BaseAssetAsyncLoader* LoadAssetAsync(const std::string& assetPath, engine::AssetKind assetType = engine::AssetKind::Any);
  bool MapAssetPath(const std::string& assetPath, std::string& assetBundleName, std::string& assetName) const;

  // ---- unloading ----
  bool UnloadAssetBundle(const std::string& assetBundleName, bool unloadResident, bool unloadAllLoadedObjects,
                         bool unloadDependencies);
  bool UnloadUnusedAssetBundle(const std::string& assetBundleName, bool unloadAllLoadedObjects, bool unloadDependencies);
  int32_t UnloadAllUnusedResidentAssetBundles(bool unloadAllLoadedObjects, bool unloadDependencies);

  // ---- lifecycle: sequences that the caller awaits ----
  // Sequences carry no hotfix check of their own (a replacement cannot hand back a host
  // sequence); scripts start them through the binding, whose slots replace them there.
  engine::Sequence Initialize();
  engine::Sequence Cleanup();

  // For tests and benchmarks: the queue and the started requests.
  size_t QueuedRequestCount() const;
  size_t StartedRequestCount() const;

  // ---- damaged persistent bundles ----
  // The bundles of the repair list: removed from the persistent folder as damaged, with
  // no right copy in the package. The updater downloads them at its next check.
  std::vector<std::string> BundlesToRepair() const;
  // Empties the repair list, once an update has put its bundles in place.
  void ForgetBundlesToRepair();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  friend std::shared_ptr<engine::Object> SharedFromManager(engine::Object* object);

  ResourceWebRequester* Register(const std::string& key, std::string url, bool noCache, bool ab, int32_t timeout);
  void ProcessWebRequests();
  // A request that is done: sent again for the package's copy when it read a damaged
  // persistent bundle, otherwise finished.
  void CompleteWebRequest(ResourceWebRequester* request);
  void FinishWebRequest(ResourceWebRequester* request);

  // Why a finished request read a damaged persistent copy of a bundle, or "" when it did
  // not (another location, a good copy, or the manifest bundle, which Initialize sees to).
  std::string PersistentDamage(ResourceWebRequester& request);
  // Removes the damaged persistent file and queues the request again, first, for the
  // package's copy.
  void RetryFromPackage(ResourceWebRequester& request, const std::string& why);
  // The package's copy of a removed bundle has arrived: kept for ReportFallbacks.
  void NoteFallbackCopy(ResourceWebRequester& request);
  // Says in one line per bundle which way each removed bundle is served once that can be
  // told (a manifest is loaded, or `final`): the package's copy is the manifest's, or the
  // bundle goes into the repair list.
  void ReportFallbacks(bool final);
  void RecordBundleToRepair(const std::string& assetBundleName);

  std::shared_ptr<Manifest> manifest = std::make_shared<Manifest>();
  std::shared_ptr<AssetsPathMapping> assetsPathMapping = std::make_shared<AssetsPathMapping>();
  std::unordered_set<std::string> assetBundleResident;
  std::unordered_map<std::string, std::shared_ptr<engine::AssetBundle>> assetBundlesCaching;
  std::unordered_map<std::string, int32_t> assetBundleRefCount;
  std::unordered_map<std::string, std::shared_ptr<engine::Object>> assetsCaching;
  std::unordered_map<std::string, ResourceWebRequester*> webRequesting;
  std::deque<ResourceWebRequester*> webRequesterQueue;
  std::vector<ResourceWebRequester*> processingWebRequester;
  std::vector<AssetBundleAsyncLoader*> processingAssetBundleAsyncLoader;
  std::vector<AssetAsyncLoader*> processingAssetAsyncLoader;
  // Bundles whose damaged persistent copy was removed, until ReportFallbacks has said how
  // they are served.
  struct Fallback {
    std::string why;
    bool arrived = false;  // the package's copy request has finished
    bool hasCopy = false;  // and gave a bundle
    engine::Hash128 copyHash;
  };
  std::unordered_map<std::string, Fallback> fallbacks_;
  // The manifest came from the persistent folder: persistent bundles are checked against
  // its hashes (a package manifest does not describe them).
  bool manifestFromPersistent_ = false;
  std::vector<std::string> tmpStringList = [] {
    std::vector<std::string> v;
    v.reserve(8);
    return v;
  }();
};

}  // namespace AssetBundles
