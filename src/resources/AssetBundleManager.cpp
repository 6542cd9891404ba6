/*
 * Turns load and download calls into queued web requests, caches what arrives and unloads a bundle
 * when its count runs out. Calls just register work: Update starts and polls requests, then the
 * bundle loaders, then the asset loaders, so a result can pass through all three stages in one
 * frame. Initialize has to finish before assets are looked up by path, since it fills the manifest
 * and the path mapping. The noCache flag of a request decides its owner: false means the manager
 * caches the bundle and disposes the request, true leaves both to the caller. Methods opening with
 * a HOTFIX macro can be replaced by scripts.
 */
#include "resources/AssetBundleManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/GameUtility.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/TextAsset.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/lua/Function.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/RunningSequence.h"
#include "engine/scene/ScriptSingletons.h"
#include "resources/AssetBundleUtility.h"
#include "resources/ResourceSettings.h"
#include "services/Logger.h"

using core::GameUtility;
using services::Logger;

namespace AssetBundles {

// Finds the owning shared_ptr for a raw pointer by comparing it with what the manager's two caches
// and the pooled requests and loaders hold. It is a linear search in which the first match wins.
// Null, or an object none of them holds, gives null.
std::shared_ptr<engine::Object> SharedFromManager(engine::Object* object) {
  if (!object) return nullptr;
  std::shared_ptr<engine::Object> found;
  // A cached null never matches, because a null object has already returned above.
  auto match = [&](const auto& held) {
    if (!found && held.get() == object) found = held;
  };
  // With no manager alive its caches are skipped, but the pools are still searched, as they exist
  // apart from the manager.
  if (!engine::EngineObjectExtention::IsNull(AssetBundleManager::mInstance)) {
    const AssetBundleManager& manager = *AssetBundleManager::mInstance.Get();
    for (const auto& [name, bundle] : manager.assetBundlesCaching) match(bundle);
    for (const auto& [name, asset] : manager.assetsCaching) match(asset);
  }
  ResourceWebRequester::ForEach([&](const ResourceWebRequester& r) { match(r.bundle_); });
  AssetBundleAsyncLoader::ForEach([&](const AssetBundleAsyncLoader& l) { match(l.assetBundle); });
  AssetAsyncLoader::ForEach([&](const AssetAsyncLoader& l) { match(l.asset); });
  return found;
}

AssetBundleManager::AssetBundleManager() { HOTFIX_CTOR(); }

// Returns a reference to the member, which Initialize replaces with a new Manifest. Someone who
// copied the shared_ptr before that keeps the old manifest, while a later call gives the new one.
const std::shared_ptr<Manifest>& AssetBundleManager::curManifest() const {
  HOTFIX(curManifest);
  return manifest;
}

const std::string& AssetBundleManager::DownloadUrl() {
  HOTFIX_STATIC(DownloadUrl);
  return ResourceSettings::ServerResourceUrl;
}

size_t AssetBundleManager::QueuedRequestCount() const {
  HOTFIX(QueuedRequestCount);
  return webRequesterQueue.size();
}

size_t AssetBundleManager::StartedRequestCount() const {
  HOTFIX(StartedRequestCount);
  return processingWebRequester.size();
}

// A web request counts from its start until it is done, so one that is still queued does not count
// by itself. A loader counts from its creation until Update finds it done.
bool AssetBundleManager::IsProcessRunning() const {
  HOTFIX(IsProcessRunning);
  return !processingWebRequester.empty() || !processingAssetBundleAsyncLoader.empty() || !processingAssetAsyncLoader.empty();
}

// ---- bundle cache and residency ----

void AssetBundleManager::SetAssetBundleResident(const std::string& assetBundleName, bool resident) {
  // Residency is kept by name and apart from the cache, so a bundle can be marked before it is
  // loaded. Clearing the mark unloads nothing by itself: the bundle stays until a later unload
  // call or count decrease reaches it.
  HOTFIX(SetAssetBundleResident, assetBundleName, resident);
  if (resident) {
    assetBundleResident.insert(assetBundleName);
  } else {
    assetBundleResident.erase(assetBundleName);
  }
}

bool AssetBundleManager::IsAssetBundleResident(const std::string& assetBundleName) const {
  HOTFIX(IsAssetBundleResident, assetBundleName);
  return assetBundleResident.count(assetBundleName) != 0;
}

// Tests for an entry, not for a bundle: a request that failed leaves a null entry, which counts as
// loaded. Loaders waiting for that bundle can finish, and CreateAssetBundleAsync does not request
// it again while the entry stays.
bool AssetBundleManager::IsAssetBundleLoaded(const std::string& assetBundleName) const {
  HOTFIX(IsAssetBundleLoaded, assetBundleName);
  return assetBundlesCaching.count(assetBundleName) != 0;
}

// Null means either no entry or an entry without a bundle; IsAssetBundleLoaded tells the two
// apart.
std::shared_ptr<engine::AssetBundle> AssetBundleManager::GetAssetBundleCache(const std::string& assetBundleName) const {
  HOTFIX(GetAssetBundleCache, assetBundleName);
  auto it = assetBundlesCaching.find(assetBundleName);
  return it == assetBundlesCaching.end() ? nullptr : it->second;
}

// Drops the entry alone: Unload is not called on the bundle, and its reference count and those of
// its dependencies stay as they are. UnloadAssetBundle is the call that handles all of these.
void AssetBundleManager::RemoveAssetBundleCache(const std::string& assetBundleName) {
  HOTFIX(RemoveAssetBundleCache, assetBundleName);
  assetBundlesCaching.erase(assetBundleName);
}

// Replaces an existing entry without calling Unload on the old bundle. A null bundle is accepted
// and records a failed load.
void AssetBundleManager::AddAssetBundleCache(const std::string& assetBundleName, std::shared_ptr<engine::AssetBundle> assetBundle) {
  HOTFIX(AddAssetBundleCache, assetBundleName, assetBundle);
  assetBundlesCaching.insert_or_assign(assetBundleName, std::move(assetBundle));
}

int32_t AssetBundleManager::GetReferenceCount(const std::string& assetBundleName) const {
  HOTFIX(GetReferenceCount, assetBundleName);
  auto it = assetBundleRefCount.find(assetBundleName);
  return it == assetBundleRefCount.end() ? 0 : it->second;
}

// A name not counted yet starts from 0, so its first call returns 1.
int32_t AssetBundleManager::IncreaseReferenceCount(const std::string& assetBundleName) {
  HOTFIX(IncreaseReferenceCount, assetBundleName);
  return ++assetBundleRefCount[assetBundleName];
}

// Returns the new count, which is -1 for a name that was not counted (0 - 1). Callers therefore
// test for <= 0 rather than for 0.
int32_t AssetBundleManager::DecreaseReferenceCount(const std::string& assetBundleName) {
  HOTFIX(DecreaseReferenceCount, assetBundleName);
  const int32_t count = GetReferenceCount(assetBundleName) - 1;
  if (count <= 0) {
    // Erasing the entry makes the stored count 0 again, so a surplus decrease is not carried over:
    // the next increase gives 1, not 0.
    assetBundleRefCount.erase(assetBundleName);
  } else {
    assetBundleRefCount.insert_or_assign(assetBundleName, count);
  }
  return count;
}

// ---- asset cache ----

bool AssetBundleManager::IsAssetLoaded(const std::string& assetName) const {
  HOTFIX(IsAssetLoaded, assetName);
  return assetsCaching.count(assetName) != 0;
}

std::shared_ptr<engine::Object> AssetBundleManager::GetAssetCache(const std::string& assetName) const {
  HOTFIX(GetAssetCache, assetName);
  auto it = assetsCaching.find(assetName);
  return it == assetsCaching.end() ? nullptr : it->second;
}

void AssetBundleManager::AddAssetCache(const std::string& assetName, std::shared_ptr<engine::Object> asset) {
  HOTFIX(AddAssetCache, assetName, asset);
  assetsCaching.insert_or_assign(assetName, std::move(asset));
}

// Drops the manager's hold on the asset; other shared_ptr holders keep it alive. The next load of
// this path goes through its bundle again.
void AssetBundleManager::ClearAssetsCacheByName(const std::string& assetName) {
  HOTFIX(ClearAssetsCacheByName, assetName);
  assetsCaching.erase(assetName);
}

void AssetBundleManager::ClearAssetsCache() {
  HOTFIX(ClearAssetsCache);
  assetsCaching.clear();
}

void AssetBundleManager::AddAssetBundleAssetsCache(const std::string& assetBundleName, std::string_view postfix) {
  HOTFIX(AddAssetBundleAssetsCache, assetBundleName, postfix);
  if (!IsAssetBundleLoaded(assetBundleName)) {
    Logger::LogError("Try to add assets cache from unloaded assetBundle : {0}", assetBundleName);
    return;
  }
  // The list of assets comes from the path mapping, not from the bundle. For a null bundle each
  // path is cached as null, so the load is recorded as finished without an asset.
  const std::shared_ptr<engine::AssetBundle> bundle = GetAssetBundleCache(assetBundleName);
  for (const std::string& path : assetsPathMapping->GetAllAssetNames(assetBundleName)) {
    // AddAssetCache would replace the entry, so an asset already handed out is kept rather than
    // loaded a second time.
    if (IsAssetLoaded(path)) continue;
    // With the postfix ".prefab", "UI/Main.prefab" is cached and "UI/Main.png" is skipped; an
    // empty postfix takes every path.
    if (!postfix.empty() && !engine::EndsWith(path, postfix)) continue;
    // The cache is keyed by the package path, while the bundle is asked by the path
    // PackagePathToAssetsPath makes of it.
    AddAssetCache(path, bundle ? bundle->LoadAsset(AssetBundleUtility::PackagePathToAssetsPath(path)) : nullptr);
  }
}

// ---- web requests ----

ResourceWebRequester* AssetBundleManager::Register(const std::string& key, std::string url, bool noCache, bool ab,
                                                   int32_t timeout) {
  // The common way in for every request: it takes a requester from the pool and queues it. Nothing
  // is started here, as ProcessWebRequests does that within the limit on requests in flight.
  HOTFIX(Register, key, url, noCache, ab, timeout);
  ResourceWebRequester* requester = ResourceWebRequester::Get();
  requester->Init(key, std::move(url), noCache, ab, timeout);
  // A second request under the same key takes the key over. The older one still runs to its end
  // through the queue, which is why FinishWebRequest compares pointers before it erases the key.
  webRequesting.insert_or_assign(key, requester);
  webRequesterQueue.push_back(requester);
  return requester;
}

// The url doubles as the key. With noCache true the request belongs to the caller, who disposes it
// after reading the result.
ResourceWebRequester* AssetBundleManager::DownloadWebResourceAsync(const std::string& url, int32_t timeout) {
  HOTFIX(DownloadWebResourceAsync, url, timeout);
  return Register(url, url, true, false, timeout);
}

ResourceWebRequester* AssetBundleManager::DownloadAssetFileAsync(const std::string& filePath, bool ab) {
  HOTFIX(DownloadAssetFileAsync, filePath, ab);
  if (DownloadUrl().empty()) {
    Logger::LogError("You should set download url first!!!");
    return nullptr;
  }
  std::string url;
  if (AssetBundleUtility::IsSafeAssetPath(filePath)) {
    // Names may hold '#', '?', '%' or spaces (a folder "UI/C#"): escaped, each reaches
    // the server as the file of that name instead of ending the path early.
    url = DownloadUrl() + engine::WebRequest::EscapePath(filePath);
  } else {
    // The request is registered even so, without an url, so null is returned for a missing
    // DownloadUrl alone and the caller disposes this request like the others.
    Logger::LogError("Refused asset path that would leave the bundle folder : {0}", filePath);
  }
  // Resource-server downloads run without a time limit.
  return Register(filePath, std::move(url), true, ab, 0);
}

// Passes ab as false, so this is the same request as a plain file download.
ResourceWebRequester* AssetBundleManager::DownloadAssetBundleAsync(const std::string& filePath) {
  HOTFIX(DownloadAssetBundleAsync, filePath);
  return DownloadAssetFileAsync(filePath, false);
}

ResourceWebRequester* AssetBundleManager::RequestAssetFileAsync(const std::string& filePath, bool streamingAssetsOnly) {
  HOTFIX(RequestAssetFileAsync, filePath, streamingAssetsOnly);
  std::string url = streamingAssetsOnly ? AssetBundleUtility::GetStreamingAssetsDataPath(filePath)
                                        : AssetBundleUtility::GetAssetBundleFileUrl(filePath);
  return Register(filePath, std::move(url), true, false, 0);
}

// Uses the same url as CreateAssetBundleAsync but with noCache true: the bundle is neither cached
// nor counted, and the caller unloads it, as Initialize does with the manifest's bundle.
ResourceWebRequester* AssetBundleManager::RequestAssetBundleAsync(const std::string& assetBundleName) {
  HOTFIX(RequestAssetBundleAsync, assetBundleName);
  return Register(assetBundleName, AssetBundleUtility::GetAssetBundleFileUrl(assetBundleName), true, true, 0);
}

bool AssetBundleManager::CreateAssetBundleAsync(const std::string& assetBundleName) {
  HOTFIX(CreateAssetBundleAsync, assetBundleName);
  // False leaves the count as it is, so callers that need the bundle add their own reference
  // whatever the result.
  if (IsAssetBundleLoaded(assetBundleName) || webRequesting.count(assetBundleName)) return false;
  Register(assetBundleName, AssetBundleUtility::GetAssetBundleFileUrl(assetBundleName), false, true, 0);
  // This reference stands for the request itself; FinishWebRequest takes it back once the bundle
  // is in the cache.
  IncreaseReferenceCount(assetBundleName);
  return true;
}

// The pointer is to a pooled request, and the entry goes when the request finishes. Look it up
// again in each frame instead of keeping it.
ResourceWebRequester* AssetBundleManager::GetAssetBundleAsyncCreator(const std::string& assetBundleName) const {
  HOTFIX(GetAssetBundleAsyncCreator, assetBundleName);
  auto it = webRequesting.find(assetBundleName);
  return it == webRequesting.end() ? nullptr : it->second;
}

// ---- loading ----

BaseAssetBundleAsyncLoader* AssetBundleManager::LoadAssetBundleAsync(const std::string& assetBundleName) {
  HOTFIX(LoadAssetBundleAsync, assetBundleName);
  AssetBundleAsyncLoader* loader = AssetBundleAsyncLoader::Get();
  processingAssetBundleAsyncLoader.push_back(loader);
  // An empty list that outlives the call, so the pointer below is valid with or without a manifest
  // and the manifest's own list need not be copied.
  static const std::vector<std::string> kNone;
  const std::vector<std::string>* dependencies = &kNone;
  if (manifest->assetBundleManifest()) {
    dependencies = &manifest->GetAllDependencies(assetBundleName);
    for (const std::string& d : *dependencies) {
      // UnloadAssetBundle skips the same entries. The two tests have to agree, or the counts taken
      // here would not match those given back there.
      if (d.empty() || d == assetBundleName) continue;
      CreateAssetBundleAsync(d);
      // If A needs B and neither is loaded, both reach 2 here: one for the request and one for the
      // loader of A or, for B, for A itself. Each finished request brings its bundle to 1. When
      // the loader is done A falls to 0 and is unloaded, which takes B to 0 as well.
      IncreaseReferenceCount(d);
    }
  }
  loader->Init(assetBundleName, *dependencies);
  CreateAssetBundleAsync(assetBundleName);
  // Taken even when the bundle is already loaded or requested, because Update gives back one
  // reference per finished loader.
  IncreaseReferenceCount(assetBundleName);
  return loader;
}

// `assetType` does not restrict what is loaded.
BaseAssetAsyncLoader* AssetBundleManager::LoadAssetAsync(const std::string& assetPath,
                                                         [[maybe_unused]] engine::AssetKind assetType) {
  HOTFIX(LoadAssetAsync, assetPath, assetType);
  std::string assetBundleName, assetName;
  if (!MapAssetPath(assetPath, assetBundleName, assetName)) {
    Logger::LogError("No assetBundle at asset path :{0}", assetPath);
    return nullptr;
  }
  AssetAsyncLoader* loader = AssetAsyncLoader::Get();
  processingAssetAsyncLoader.push_back(loader);
  // A cached asset needs no bundle, so none is requested or counted. The caller still gets a
  // loader, which Update drops from its list once it is done. A cached null takes this way as
  // well.
  if (IsAssetLoaded(assetName)) {
    loader->Init(assetName, GetAssetCache(assetName));
  } else {
    loader->Init(assetName, LoadAssetBundleAsync(assetBundleName));
  }
  return loader;
}

bool AssetBundleManager::MapAssetPath(const std::string& assetPath, std::string& assetBundleName, std::string& assetName) const {
  HOTFIX(MapAssetPath, assetPath, assetBundleName, assetName);
  return assetsPathMapping->MapAssetPath(assetPath, assetBundleName, assetName);
}

// ---- unloading ----

bool AssetBundleManager::UnloadAssetBundle(const std::string& assetBundleName, bool unloadResident, bool unloadAllLoadedObjects,
                                           bool unloadDependencies) {
  HOTFIX(UnloadAssetBundle, assetBundleName, unloadResident, unloadAllLoadedObjects, unloadDependencies);
  // The count protects a bundle even when unloadResident is true. False means that nothing was
  // changed.
  if (GetReferenceCount(assetBundleName) > 0) return false;
  if (IsAssetBundleResident(assetBundleName) && !unloadResident) return false;
  if (auto it = assetBundlesCaching.find(assetBundleName); it != assetBundlesCaching.end()) {
    // The entry of a failed request holds no bundle, yet it is erased and its dependencies are
    // released like those of a real one.
    if (it->second) it->second->Unload(unloadAllLoadedObjects);
    assetBundlesCaching.erase(it);
  }
  if (unloadDependencies && manifest->assetBundleManifest()) {
    for (const std::string& d : manifest->GetAllDependencies(assetBundleName)) {
      if (d.empty() || d == assetBundleName) continue;
      // GetAllDependencies already lists indirect dependencies, so the nested call must not
      // release any more. If A needs B and C, and B needs C, then A holds one reference on each;
      // letting B's unload go on to C would take a second one from C.
      if (DecreaseReferenceCount(d) <= 0) UnloadAssetBundle(d, unloadResident, unloadAllLoadedObjects, false);
    }
  }
  return true;
}

bool AssetBundleManager::UnloadUnusedAssetBundle(const std::string& assetBundleName, bool unloadAllLoadedObjects,
                                                 bool unloadDependencies) {
  HOTFIX(UnloadUnusedAssetBundle, assetBundleName, unloadAllLoadedObjects, unloadDependencies);
  if (GetReferenceCount(assetBundleName) > 0) return false;
  // Residency gives no protection here, unlike in the unloads that follow a finished request or
  // loader.
  return UnloadAssetBundle(assetBundleName, true, unloadAllLoadedObjects, unloadDependencies);
}

int32_t AssetBundleManager::UnloadAllUnusedResidentAssetBundles(bool unloadAllLoadedObjects, bool unloadDependencies) {
  HOTFIX(UnloadAllUnusedResidentAssetBundles, unloadAllLoadedObjects, unloadDependencies);
  int32_t unloaded = 0;
  bool any = true;
  while (any) {
    any = false;
    tmpStringList.clear();
    for (const auto& [name, count] : assetBundleRefCount) {
      if (count <= 0) tmpStringList.push_back(name);
    }
    for (const std::string& name : tmpStringList) {
      if (UnloadAssetBundle(name, true, unloadAllLoadedObjects, unloadDependencies)) {
        ++unloaded;
        any = true;
      }
    }
  }
  return unloaded;
}

// ---- lifecycle ----

engine::Sequence AssetBundleManager::Initialize() {
  // Tests false once the manager is gone. It has to be checked after each wait before a member is
  // touched.
  engine::Ref<AssetBundleManager> self(this);
  manifest = std::make_shared<Manifest>();
  assetsPathMapping = std::make_shared<AssetsPathMapping>();
  // These copies keep both objects alive across the waits, so the lines before the next check can
  // use them even if the manager has gone.
  std::shared_ptr<Manifest> loading = manifest;
  std::shared_ptr<AssetsPathMapping> mapping = assetsPathMapping;

  const std::string persistentManifestUrl = AssetBundleUtility::GetPersistentFilePath(ManifestBundleName);
  manifestFromPersistent_ = false;
  ResourceWebRequester* mappingRequest = nullptr;
  // A manager gone while this waits completes nothing more: the requests go back to
  // their pool and the sequence ends.
  auto gone = [&] {
    if (self) return false;
    mappingRequest->Dispose();
    return true;
  };
  while (true) {
    // Both requests are made before the first wait, so they can run side by side.
    ResourceWebRequester* manifestRequest = RequestAssetBundleAsync(std::string(ManifestBundleName));
    mappingRequest = RequestAssetBundleAsync(mapping->AssetBundleName);
    co_await *manifestRequest;
    // Read before Dispose, which hands the request back to the pool.
    const bool fromPersistent = manifestRequest->url == persistentManifestUrl;
    std::shared_ptr<engine::AssetBundle> bundle = manifestRequest->assetBundle();
    loading->LoadFromAssetBundle(bundle);
    if (bundle) bundle->Unload(false);
    manifestRequest->Dispose();
    if (gone()) co_return;
    // True only for a persistent manifest that loaded; this is set after the check above because
    // it writes to a member.
    manifestFromPersistent_ = fromPersistent && loading->assetBundleManifest();
    if (loading->assetBundleManifest() || !fromPersistent) break;
    // Nothing persistent can be checked against a persistent manifest that does not load,
    // nor found through it: the persistent folder is discarded, as after a failed update,
    // and both come from the package (the persistent manifest is gone, so no loop).
    co_await *mappingRequest;
    // The mapping's result is dropped because it belongs to the persistent set being discarded.
    // Waiting for it first means this round's reads have ended before the folder is deleted.
    mappingRequest->Dispose();
    if (!self) co_return;
    Logger::Log("The persistent manifest {0} does not load: the persistent bundles are discarded and the package's are "
                "used; the next update check takes the update again",
                ManifestBundleName);
    GameUtility::SafeDeleteDir(AssetBundleUtility::GetPersistentDataPath());
  }
  // Bundles that arrived from the package while no manifest was loaded yet.
  ReportFallbacks(false);

  co_await *mappingRequest;
  if (gone()) co_return;
  // With the manifest loaded, the mapping's persistent copy is checked against its hash
  // too; and a copy whose mapping text does not load is damaged as well.
  if (std::string why = PersistentDamage(*mappingRequest); !why.empty()) {
    // The same request object is queued again, so the wait that follows is on the same pointer.
    RetryFromPackage(*mappingRequest, why);
    co_await *mappingRequest;
    if (gone()) co_return;
  }
  std::shared_ptr<engine::TextAsset> text;
  std::shared_ptr<engine::AssetBundle> mappingBundle = mappingRequest->assetBundle();
  if (mappingBundle) text = mappingBundle->LoadAsset<engine::TextAsset>(mapping->AssetName);
  // Retried just for a persistent copy; when the package's copy holds no mapping text either, the
  // mapping is left without entries.
  if (!text && mappingRequest->url == AssetBundleUtility::GetPersistentFilePath(mapping->AssetBundleName)) {
    // The damaged bundle is unloaded before its request is reused for the package's copy.
    if (mappingBundle) mappingBundle->Unload(true);
    RetryFromPackage(*mappingRequest, fmt::format("its {0} does not load", mapping->AssetName));
    co_await *mappingRequest;
    if (gone()) co_return;
    mappingBundle = mappingRequest->assetBundle();
    if (mappingBundle) text = mappingBundle->LoadAsset<engine::TextAsset>(mapping->AssetName);
  }
  // The text is read before the bundle goes, since Unload(true) takes the objects loaded from it
  // along.
  if (text) mapping->Initialize(text->Text());
  if (mappingBundle) mappingBundle->Unload(true);
  mappingRequest->Dispose();
  if (!self) co_return;
  ReportFallbacks(true);

  // A bundle is among another's transitive dependencies exactly when it is a direct
  // dependency of some other bundle (the last step of the shortest path to it), so the
  // direct lists suffice: linear in the manifest, whatever its chains.
  const std::vector<std::string>& names = loading->GetAllAssetBundleNames();
  // The views point into the manifest's own name list, which the local shared_ptr keeps alive.
  std::unordered_set<std::string_view> known(names.begin(), names.end());
  for (const std::string& name : names) {
    if (name.empty()) continue;
    for (const std::string& d : loading->GetDirectDependencies(name)) {
      // If A needs B and B needs C, then B and C become resident and A does not. Shared bundles
      // thus stay loaded when their count reaches 0, while A is unloaded. Names the manifest does
      // not list are left out.
      if (!d.empty() && d != name && known.count(d)) SetAssetBundleResident(d, true);
    }
  }
}

engine::Sequence AssetBundleManager::Cleanup() {
  engine::Ref<AssetBundleManager> self(this);
  // Checks once per frame until requests and loaders have ended, because clearing the caches and
  // counts earlier would pull them from under a running load.
  while (IsProcessRunning()) {
    co_await engine::NextFrame{};
    if (!self) co_return;
  }
  ClearAssetsCache();
  for (auto& [name, bundle] : assetBundlesCaching) {
    // False leaves objects already loaded from the bundle to those who still hold them.
    if (bundle) bundle->Unload(false);
  }
  assetBundlesCaching.clear();
  assetBundleRefCount.clear();
  // Initialize is what marks shared bundles, so it has to run again before they are resident once
  // more. The manifest and the mapping are kept.
  assetBundleResident.clear();
}

// ---- per frame ----

void AssetBundleManager::FinishWebRequest(ResourceWebRequester* request) {
  HOTFIX(FinishWebRequest, request);
  // A newer request may have taken the key over (DownloadAssetFileAsync).
  if (auto it = webRequesting.find(request->assetBundleName); it != webRequesting.end() && it->second == request) {
    webRequesting.erase(it);
  }
  if (request->noCache) return;  // the caller's
  // The manager's own bundle request. One that could not even be made still counts as
  // loaded with no bundle, so that the loaders waiting for it finish.
  const std::string name = request->assetBundleName;
  // Cached before the count drops, so that the unload on the next line finds the bundle. With a
  // loader waiting the count goes from 2 to 1 and the bundle stays; with none it goes from 1 to 0
  // and a bundle that is not resident is unloaded at once.
  AddAssetBundleCache(name, request->isAssetBundleValid() ? request->assetBundle() : nullptr);
  if (DecreaseReferenceCount(name) <= 0) UnloadAssetBundle(name, false, false, true);
  request->Dispose();
}

void AssetBundleManager::CompleteWebRequest(ResourceWebRequester* request) {
  HOTFIX(CompleteWebRequest, request);
  if (std::string why = PersistentDamage(*request); !why.empty()) {
    RetryFromPackage(*request, why);
    // The request is not finished: its key and its reference stay, so loaders and callers go on
    // waiting for the same request.
    return;
  }
  // Has to come first, as FinishWebRequest may hand the request back to its pool.
  NoteFallbackCopy(*request);
  FinishWebRequest(request);
}

void AssetBundleManager::ProcessWebRequests() {
  HOTFIX(ProcessWebRequests);
  // Runs backwards so that erasing an entry moves just those already visited.
  for (size_t i = processingWebRequester.size(); i-- > 0;) {
    ResourceWebRequester* request = processingWebRequester[i];
    request->Update();
    if (!request->IsDone()) continue;
    // Taken out of the list before it is completed, because completing may queue it again or
    // return it to the pool.
    processingWebRequester.erase(processingWebRequester.begin() + std::ptrdiff_t(i));
    CompleteWebRequest(request);
  }
  // Fills the free places: with 3 requests in flight and 4 queued, 2 are started and 2 wait. A
  // request sent again for the package's copy is at the front, so it can start in this same frame.
  while (processingWebRequester.size() < size_t(MAX_ASSET_BUNDLE_CREATE_NUM) && !webRequesterQueue.empty()) {
    ResourceWebRequester* request = webRequesterQueue.front();
    webRequesterQueue.pop_front();
    request->Start();
    // A request that could not start is done at once; its caller may dispose it from
    // now on, so the manager lets go of it now rather than in the next frame.
    if (request->IsDone()) {
      CompleteWebRequest(request);
    } else {
      processingWebRequester.push_back(request);
    }
  }
}

void AssetBundleManager::Update() {
  HOTFIX(Update);
  // Requests go first so that bundles that have just arrived are in the cache when the loaders
  // look for them.
  ProcessWebRequests();
  for (size_t i = processingAssetBundleAsyncLoader.size(); i-- > 0;) {
    AssetBundleAsyncLoader* loader = processingAssetBundleAsyncLoader[i];
    loader->Update();
    if (!loader->IsDone()) continue;
    // The loader has cached the bundle's assets by the time it is done, so its reference can go.
    // The name is read while the loader is still in the list.
    if (DecreaseReferenceCount(loader->assetBundleName) <= 0) UnloadAssetBundle(loader->assetBundleName, false, false, true);
    processingAssetBundleAsyncLoader.erase(processingAssetBundleAsyncLoader.begin() + std::ptrdiff_t(i));
  }
  // Last, so an asset loader waiting on a bundle loader can finish in the frame in which that one
  // does.
  for (size_t i = processingAssetAsyncLoader.size(); i-- > 0;) {
    AssetAsyncLoader* loader = processingAssetAsyncLoader[i];
    loader->Update();
    if (loader->IsDone()) processingAssetAsyncLoader.erase(processingAssetAsyncLoader.begin() + std::ptrdiff_t(i));
  }
}

void AssetBundleManager::OnDestroy() {
  HOTFIX(OnDestroy);
  // The manager's own requests go back to their pool; everything else belongs to callers.
  auto disposeOwn = [](ResourceWebRequester* r) {
    // A caller's request is just forgotten here; the caller still has to dispose it, as Initialize
    // does when it finds the manager gone.
    if (!r->noCache) r->Dispose();
  };
  for (ResourceWebRequester* r : processingWebRequester) disposeOwn(r);
  for (ResourceWebRequester* r : webRequesterQueue) disposeOwn(r);
  processingWebRequester.clear();
  webRequesterQueue.clear();
  webRequesting.clear();
  processingAssetBundleAsyncLoader.clear();
  processingAssetAsyncLoader.clear();
}

namespace {

// Runs a lifecycle sequence on the manager, then the script's callback (if any).
engine::Sequence ThenCall(engine::Sequence sequence, engine::lua::Function callback) {
  // Both parameters are taken by value, so the coroutine itself owns the sequence and the callback
  // while it waits.
  co_await std::move(sequence);
  // Covers a callback that was not given, which arrives as an empty Function.
  if (!callback.Alive()) co_return;
  engine::lua::CallResult<void> r = callback.TryCall<void>();
  // A failing callback is logged and goes no further, so the sequence still ends and those waiting
  // on it continue.
  if (r.error) Logger::LogError("AssetBundleManager: the completion callback failed: {0}\n{1}", r.error->message, r.error->traceback);
}

}  // namespace

// Scripts get the loading, caching and unloading calls. Those that change counts or the bundle
// cache directly, such as IncreaseReferenceCount, AddAssetBundleCache and UnloadAssetBundle, are
// not bound.
void AssetBundleManager::Bind(engine::reflect::ClassBuilder<AssetBundleManager>& c) {
  c.Namespace("AssetBundles")
      .Doc("Loads bundles and assets with their dependencies, caches them, counts references to bundles and runs every "
           "data request through one queue with at most five in flight. Its operations are waitable: yield them to a "
           "CoroutineRunner or poll isDone.");
  engine::BindMonoSingleton(c);
  c.Constant("MAX_ASSET_BUNDLE_CREATE_NUM", MAX_ASSET_BUNDLE_CREATE_NUM);
  c.Constant("ManifestBundleName", std::string(ManifestBundleName));
  c.Property("curManifest", &AssetBundleManager::curManifest);
  c.StaticProperty("DownloadUrl", &AssetBundleManager::DownloadUrl).Doc("the resource server's base URL");
  c.Property("IsProcessRunning", &AssetBundleManager::IsProcessRunning).Doc("true while requests or loaders are active");

  c.Method("SetAssetBundleResident", &AssetBundleManager::SetAssetBundleResident).Params({"assetBundleName", "resident"});
  c.Method("IsAssetBundleResident", &AssetBundleManager::IsAssetBundleResident).Params({"assetBundleName"});
  c.Method("IsAssetBundleLoaded", &AssetBundleManager::IsAssetBundleLoaded).Params({"assetBundleName"});
  c.Method("GetAssetBundleCache", &AssetBundleManager::GetAssetBundleCache).Params({"assetBundleName"});
  c.Method("GetReferenceCount", &AssetBundleManager::GetReferenceCount).Params({"assetBundleName"}).Doc("0 when not counted");

  c.Method("IsAssetLoaded", &AssetBundleManager::IsAssetLoaded).Params({"assetName"});
  c.Method("GetAssetCache", &AssetBundleManager::GetAssetCache).Params({"assetName"});
  c.Method("AddAssetCache", &AssetBundleManager::AddAssetCache)
      .Params({"assetName", "asset"})
      .Doc("caches asset (one the manager or its operations hold, or nil) under assetName, replacing an entry");
  c.Method("ClearAssetsCacheByName", &AssetBundleManager::ClearAssetsCacheByName).Params({"assetName"});
  c.Method("ClearAssetsCache", &AssetBundleManager::ClearAssetsCache);
  c.Method("AddAssetBundleAssetsCache", &AssetBundleManager::AddAssetBundleAssetsCache)
      .Params({"assetBundleName", "postfix"})
      .Doc("caches the loaded bundle's assets (those ending in postfix, when it is not empty)");

  // A method pointer carries no default arguments, so methods with optional parameters are bound
  // through lambdas that fill in the same defaults as the C++ declarations.
  c.Method("DownloadWebResourceAsync", [](AssetBundleManager& self, const std::string& url, std::optional<int32_t> timeout) {
     return self.DownloadWebResourceAsync(url, timeout.value_or(0));
   }).Params({"url", "timeout"}).Doc("a plain GET of url; timeout in seconds, 0: none");
  c.Method("DownloadAssetFileAsync",
           [](AssetBundleManager& self, const std::string& filePath, std::optional<bool> ab, std::optional<int32_t>) {
             return self.DownloadAssetFileAsync(filePath, ab.value_or(false));
           })
      .Params({"filePath", "ab", "timeout"})
      .Doc("DownloadUrl followed by filePath, without a time limit; nil when DownloadUrl is empty");
  c.Method("DownloadAssetBundleAsync", [](AssetBundleManager& self, const std::string& filePath, std::optional<int32_t>) {
     return self.DownloadAssetBundleAsync(filePath);
   }).Params({"filePath", "timeout"});
  c.Method("RequestAssetFileAsync",
           [](AssetBundleManager& self, const std::string& filePath, std::optional<bool> streamingAssetsOnly) {
             return self.RequestAssetFileAsync(filePath, streamingAssetsOnly.value_or(false));
           })
      .Params({"filePath", "streamingAssetsOnly"})
      .Doc("a data file, the persistent copy first unless streamingAssetsOnly");
  c.Method("RequestAssetBundleAsync", &AssetBundleManager::RequestAssetBundleAsync).Params({"assetBundleName"});
  c.Method("GetAssetBundleAsyncCreator", &AssetBundleManager::GetAssetBundleAsyncCreator).Params({"assetBundleName"});

  c.Method("LoadAssetBundleAsync", &AssetBundleManager::LoadAssetBundleAsync).Params({"assetBundleName"});
  c.Method("LoadAssetAsync", [](AssetBundleManager& self, const std::string& assetPath, std::optional<engine::AssetKind> assetType) {
     return self.LoadAssetAsync(assetPath, assetType.value_or(engine::AssetKind::Any));
   }).Params({"assetPath", "assetType"}).Doc("nil (logged) for a path the mapping does not know; assetType restricts nothing");
  c.Method("MapAssetPath", &AssetBundleManager::MapAssetPath).Params({"assetPath", "assetBundleName", "assetName"});

  c.Method("UnloadUnusedAssetBundle", &AssetBundleManager::UnloadUnusedAssetBundle)
      .Params({"assetBundleName", "unloadAllLoadedObjects", "unloadDependencies"})
      .Doc("false, nothing unloaded, while the bundle is referenced");
  c.Method("UnloadAllUnusedResidentAssetBundles", &AssetBundleManager::UnloadAllUnusedResidentAssetBundles)
      .Params({"unloadAllLoadedObjects", "unloadDependencies"})
      .Doc("the number of bundles unloaded");

  // The scripts wait on these as the host awaits the sequences: the waitable is done once
  // the work and the callback (when given) have run.
  c.Method("Initialize", [](AssetBundleManager& self, std::optional<engine::lua::Function> callback) {
     // The callback runs inside the same sequence, so the returned handle covers the work and the
     // callback together.
     engine::Sequence work = ThenCall(self.Initialize(), callback.value_or(engine::lua::Function{}));
     return engine::RunningSequence{self.StartCoroutine(std::move(work))};
   }).Params({"callback"}).Doc("loads the manifest and the mapping, then calls callback (may be nil); wait on the result");
  c.Method("Cleanup", [](AssetBundleManager& self, std::optional<engine::lua::Function> callback) {
     engine::Sequence work = ThenCall(self.Cleanup(), callback.value_or(engine::lua::Function{}));
     return engine::RunningSequence{self.StartCoroutine(std::move(work))};
   }).Params({"callback"})
      .Doc("waits for the requests in flight, empties the caches, then calls callback (may be nil); wait on the result");
}

}  // namespace AssetBundles
