/*
 * Wraps one build's bundle manifest and, separately, the raw bytes of its file.
 * LoadFromAssetBundle sets the parsed object that the queries read; SaveBytes sets the bytes that
 * SaveToDiskCache writes. Neither half fills the other, so a caller that wants both must supply
 * both. Before a manifest is loaded, the queries answer with empty lists, a default hash or zero
 * instead of failing.
 */
#include "resources/Manifest.h"

#include "core/GameUtility.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "resources/AssetBundleManager.h"
#include "resources/AssetBundleUtility.h"
#include "services/Logger.h"

using core::GameUtility;
using services::Logger;

namespace AssetBundles {

// The list getters return references, so the answer without a manifest needs storage that outlives
// the call.
const std::vector<std::string> Manifest::emptyStringArray;

// The name is taken from AssetBundleManager here, so ManifestBundleName must be set before a
// Manifest is constructed. An empty name is logged, but the object is still built.
Manifest::Manifest() : AssetBundleName(AssetBundleManager::ManifestBundleName) {
  HOTFIX_CTOR();
  if (AssetBundleName.empty()) Logger::LogError("You should set ManifestBundleName first!");
}

// A null bundle leaves an earlier manifest in place. Otherwise the result of LoadAsset replaces
// it, even when that result is null.
void Manifest::LoadFromAssetBundle(const std::shared_ptr<engine::AssetBundle>& assetBundle) {
  HOTFIX(LoadFromAssetBundle, assetBundle);
  if (!assetBundle) {
    Logger::LogError("Manifest LoadFromAssetBundle assetBundle null!");
    return;
  }
  manifest = assetBundle->LoadAsset<engine::AssetBundleManifest>(assetName);
}

// The caller does not own the pointer. It can dangle once this object is destroyed or loads
// another manifest, so do not store it.
engine::AssetBundleManifest* Manifest::assetBundleManifest() const {
  HOTFIX(assetBundleManifest);
  return manifest.get();
}

void Manifest::SaveBytes(std::vector<uint8_t> bytes) {
  HOTFIX(SaveBytes, bytes);
  // Moved rather than copied, so a caller that passes a temporary or moves its vector in avoids
  // duplicating the file's contents.
  manifestBytes = std::move(bytes);
}

void Manifest::SaveToDiskCache() {
  HOTFIX(SaveToDiskCache);
  // Without this test, an absent or empty buffer would overwrite a good cached file with nothing.
  if (!manifestBytes || manifestBytes->empty()) return;
  GameUtility::SafeWriteAllBytes(AssetBundleUtility::GetPersistentDataPath(AssetBundleName), *manifestBytes);
}

engine::Hash128 Manifest::GetAssetBundleHash(std::string_view name) const {
  HOTFIX(GetAssetBundleHash, name);
  return manifest ? manifest->GetAssetBundleHash(name) : engine::Hash128{};
}

const std::vector<std::string>& Manifest::GetAllAssetBundleNames() const {
  HOTFIX(GetAllAssetBundleNames);
  return manifest ? manifest->GetAllAssetBundles() : emptyStringArray;
}

const std::vector<std::string>& Manifest::GetAllAssetBundlesWithVariant() const {
  HOTFIX(GetAllAssetBundlesWithVariant);
  return manifest ? manifest->GetAllAssetBundlesWithVariant() : emptyStringArray;
}

const std::vector<std::string>& Manifest::GetAllDependencies(std::string_view assetBundleName) const {
  HOTFIX(GetAllDependencies, assetBundleName);
  return manifest ? manifest->GetAllDependencies(assetBundleName) : emptyStringArray;
}

const std::vector<std::string>& Manifest::GetDirectDependencies(std::string_view assetBundleName) const {
  HOTFIX(GetDirectDependencies, assetBundleName);
  return manifest ? manifest->GetDirectDependencies(assetBundleName) : emptyStringArray;
}

int Manifest::Length() const {
  HOTFIX(Length);
  return manifest ? int(manifest->GetAllAssetBundles().size()) : 0;
}

// Works in one direction only. If this manifest has a, b and c, and the other has a unchanged, b
// with a new hash and a new d, the result is b and d; c, which the other lacks, is not reported.
std::vector<std::string> Manifest::CompareTo(const Manifest& otherManifest) const {
  HOTFIX(CompareTo, otherManifest);
  std::vector<std::string> list;
  // An empty list can thus mean either that nothing differs or that the other manifest is not
  // loaded.
  if (!otherManifest.manifest) return list;
  // One lookup in this manifest's name table per bundle of the other (whose entries carry
  // their hashes): linear, where searching this manifest's list for every name made two
  // manifests of a hundred thousand bundles take minutes.
  for (const engine::AssetBundleManifest::Entry& theirs : otherManifest.manifest->Entries()) {
    // With no manifest on this side every lookup is null, so all of the other's bundles are
    // listed, as for a first download.
    const engine::AssetBundleManifest::Entry* mine = manifest ? manifest->Find(theirs.name) : nullptr;
    if (!mine || mine->hash != theirs.hash) list.push_back(theirs.name);
  }
  return list;
}

void Manifest::Bind(engine::reflect::ClassBuilder<Manifest>& c) {
  c.Namespace("AssetBundles").Doc("The bundle manifest of one build: names, 128-bit content hashes and dependencies.");
  c.Constructor<>();
  c.Method("LoadFromAssetBundle", &Manifest::LoadFromAssetBundle).Params({"assetBundle"});
  c.Property("assetBundleManifest", &Manifest::assetBundleManifest).Doc("the loaded manifest object, or nil");
  c.Method("SaveBytes", &Manifest::SaveBytes).Params({"bytes"}).Doc("keeps the raw file bytes");
  c.Method("SaveToDiskCache", &Manifest::SaveToDiskCache).Doc("writes the kept bytes to the persistent \"AssetBundles\" file");
  c.Method("GetAssetBundleHash", &Manifest::GetAssetBundleHash).Params({"name"}).Doc("32 hexadecimal digits; all zero without a manifest");
  c.Method("GetAllAssetBundleNames", &Manifest::GetAllAssetBundleNames);
  c.Method("GetAllAssetBundlesWithVariant", &Manifest::GetAllAssetBundlesWithVariant);
  c.Method("GetAllDependencies", &Manifest::GetAllDependencies).Params({"assetBundleName"}).Doc("transitive");
  c.Method("GetDirectDependencies", &Manifest::GetDirectDependencies).Params({"assetBundleName"});
  c.Property("Length", &Manifest::Length);
  c.Method("CompareTo", &Manifest::CompareTo)
      .Params({"otherManifest"})
      .Doc("the bundles of otherManifest that this one lacks or has with another hash, in its order");
  // SaveToDiskCache builds its path from this field when called, so the value at that moment
  // decides which file is written.
  c.Field("AssetBundleName", &Manifest::AssetBundleName);
  c.Constant("assetName", std::string(assetName));
}

}  // namespace AssetBundles
