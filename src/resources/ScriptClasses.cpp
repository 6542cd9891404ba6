/*
 * Builds the script view of the resource layer. RegisterResourcesScriptClasses registers the
 * engine's classes first, then the bundle, text, atlas and asset kind types, then this namespace's
 * own classes. The engine types are described by the free functions here, passed by pointer; the
 * namespace's classes are registered without one and describe themselves in a member Bind, two of
 * which are defined here. A new script class therefore needs both a description and a line in the
 * registration list.
 */
#include "resources/ScriptClasses.h"

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/EngineClasses.h"
#include "resources/AssetAsyncLoader.h"
#include "resources/AssetBundleAsyncLoader.h"
#include "resources/AssetBundleConfig.h"
#include "resources/AssetBundleManager.h"
#include "resources/AssetBundleUtility.h"
#include "resources/AssetsPathMapping.h"
#include "resources/AtlasLoader.h"
#include "resources/BaseAssetAsyncLoader.h"
#include "resources/BaseAssetBundleAsyncLoader.h"
#include "resources/Manifest.h"
#include "resources/ResourceAsyncOperation.h"
#include "resources/ResourceWebRequester.h"
#include "resources/ResourcesMapItem.h"
#include "resources/ScriptHandles.h"

namespace AssetBundles {

void AssetBundleConfig::Bind(engine::reflect::ClassBuilder<AssetBundleConfig>& c) {
  c.Namespace("AssetBundles").Doc("The fixed names of the bundle layout.");
  // Each constant is copied into a std::string of its own, so the value given to the builder does
  // not depend on how the class stores it.
  c.Constant("AssetBundlesFolderName", std::string(AssetBundlesFolderName));
  c.Constant("AssetBundleSuffix", std::string(AssetBundleSuffix));
  c.Constant("AssetsFolderName", std::string(AssetsFolderName));
  c.Constant("AssetsPathMapFileName", std::string(AssetsPathMapFileName));
  c.Constant("AssetBundleServerUrlFileName", std::string(AssetBundleServerUrlFileName));
  c.Constant("CommonMapPattern", std::string(CommonMapPattern));
  c.Constant("RepairListFileName", std::string(RepairListFileName));
}

void ResourcesMapItem::Bind(engine::reflect::ClassBuilder<ResourcesMapItem>& c) {
  c.Namespace("AssetBundles").Doc("One line of the asset path mapping. A copy.");
  // With the empty constructor and writable fields a script can build an item itself; changing one
  // it was given alters only its own copy, not the mapping.
  c.Constructor<>();
  c.Field("assetbundleName", &ResourcesMapItem::assetbundleName);
  c.Field("assetName", &ResourcesMapItem::assetName).Doc("the package path");
}

namespace {

// The engine's asset kinds as the resource classes hand them out. Engine objects, held
// by handle: an asset unloaded with its bundle reads as destroyed.
void BindAssetBundle(engine::reflect::ClassBuilder<engine::AssetBundle>& c) {
  c.Name("AssetBundle").Namespace("Engine").Base<engine::Object>().Doc("An asset bundle: assets stored under their asset-tree paths.");
  // The lambdas here fix the exact parameters and result that scripts see, so the engine method's
  // own signature can differ from the bound one.
  c.Method("Contains", [](engine::AssetBundle& self, const std::string& assetName) { return self.Contains(assetName); })
      .Params({"assetName"})
      .Doc("any letter case");
  c.Method("GetAllAssetNames", [](engine::AssetBundle& self) { return self.GetAllAssetNames(); }).Doc("in archive order");
  c.Method("LoadAsset", [](engine::AssetBundle& self, const std::string& assetName) { return self.LoadAsset(assetName); })
      .Params({"assetName"})
      .Doc("nil when absent or damaged");
  c.Property("isUnloaded", [](const engine::AssetBundle& self) { return self.IsUnloaded(); });
}

void BindTextAsset(engine::reflect::ClassBuilder<engine::TextAsset>& c) {
  c.Name("TextAsset").Namespace("Engine").Base<engine::Object>().Doc("The raw bytes of a file in a bundle.");
  // The explicit std::string gives the script its own copy, which stays valid after the asset is
  // unloaded with its bundle.
  c.Property("text", [](const engine::TextAsset& self) { return std::string(self.Text()); }).Doc("the bytes as UTF-8 text");
  c.Property("bytes", [](const engine::TextAsset& self) { return self.Bytes(); }).Doc("a copy, as bytes");
}

void BindSpriteAtlas(engine::reflect::ClassBuilder<engine::SpriteAtlas>& c) {
  c.Name("SpriteAtlas").Namespace("Engine").Base<engine::Object>().Doc("Named sprites of one texture, found by the atlas's tag.");
  c.Property("tag", [](const engine::SpriteAtlas& self) { return self.Tag(); });
  // Converted to a fixed 32-bit integer, so the type scripts see does not follow the engine's
  // count type.
  c.Property("spriteCount", [](const engine::SpriteAtlas& self) { return int32_t(self.SpriteCount()); });
  c.Method("GetSprite", [](const engine::SpriteAtlas& self, const std::string& name) { return self.GetSprite(name); })
      .Params({"name"})
      .Doc("the sprite of that name (to show in an Engine.Image), or nil");
}

// The values are listed by hand: a kind added to the engine's enum has no name in scripts until it
// gets a Value here. The strings are what scripts write, so renaming one breaks the scripts that
// use it.
void BindAssetKind(engine::reflect::EnumBuilder<engine::AssetKind>& e) {
  using engine::AssetKind;
  e.Name("AssetKind").Namespace("Engine").Doc("The kinds of assets that bundles hold; Any asks for every kind.");
  e.Value("Any", AssetKind::Any).Value("Text", AssetKind::Text).Value("Template", AssetKind::Template);
  e.Value("Material", AssetKind::Material).Value("AnimatorController", AssetKind::AnimatorController);
  e.Value("Texture", AssetKind::Texture).Value("SpriteAtlas", AssetKind::SpriteAtlas).Value("Manifest", AssetKind::Manifest);
  e.Value("Mesh", AssetKind::Mesh);
}

}  // namespace

void RegisterResourcesScriptClasses() {
  using engine::reflect::Register;
  // Kept ahead of the rest because the three class binders below name engine::Object as their
  // base.
  engine::reflect::RegisterEngineClasses();  // Engine.Object and Engine.Component, the bases
  // These four pass a binder explicitly, since their descriptions live in this file's unnamed
  // namespace and not in the engine types.
  Register<engine::AssetBundle>(&BindAssetBundle);
  Register<engine::TextAsset>(&BindTextAsset);
  Register<engine::SpriteAtlas>(&BindSpriteAtlas);
  engine::reflect::RegisterEnum<engine::AssetKind>(&BindAssetKind);

  using namespace AssetBundles;
  Register<AssetBundleConfig>();
  Register<AssetBundleUtility>();
  Register<ResourcesMapItem>();
  Register<AssetsPathMapping>();
  Register<Manifest>();
  // Registered before the operations built on it: ResourceWebRequester, for one, names it as its
  // base through BindOperation. Keep a base above its derived classes when adding to this list.
  Register<ResourceAsyncOperation>();
  Register<BaseAssetBundleAsyncLoader>();
  Register<BaseAssetAsyncLoader>();
  Register<ResourceWebRequester>();
  Register<AssetBundleAsyncLoader>();
  Register<AssetAsyncLoader>();
  Register<AssetBundleManager>();
  Register<AtlasLoader>();
}

}  // namespace AssetBundles
