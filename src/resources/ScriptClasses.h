#pragma once
// Registers the resource classes with the binding, under the namespace AssetBundles:
// AssetBundleConfig, AssetBundleUtility, ResourcesMapItem, AssetsPathMapping, Manifest,
// AssetBundleManager, the waitable operations (ResourceAsyncOperation, its two loader
// bases and the pooled ResourceWebRequester, AssetBundleAsyncLoader and
// AssetAsyncLoader) and AtlasLoader; and the engine's asset kinds that they hand out
// (Engine.AssetBundle, Engine.TextAsset, Engine.SpriteAtlas, Engine.AssetKind). Call
// before creating a Lua machine; idempotent.

namespace AssetBundles {

void RegisterResourcesScriptClasses();

}  // namespace AssetBundles
