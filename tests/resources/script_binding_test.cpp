// The resource classes from real Lua, on the packed test content: their names, an asset,
// a bundle and files loaded asynchronously by a Lua coroutine (waiting through a
// CoroutineRunner and by polling isDone), reference counts and unloading, hotfixes of an
// instance method and a static that the host's own calls reach, and bad arguments.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResourcesFixture.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/hotfix/Slots.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "luahost/CoroutineRunner.h"
#include "luahost/ScriptClasses.h"
#include "resources/ScriptClasses.h"
#include "support/ScriptRunner.h"
#include "support/StepUntil.h"

using AssetBundles::RegisterResourcesScriptClasses;
using luahost::CoroutineRunner;
using luahost::RegisterLuahostScriptClasses;

namespace {

// Joins the resource fixture to a Lua script runner, so one test can act from Lua and check the
// result through the host's Manager(). A Lua local ends with its chunk; what a later Run or
// LuaText has to see is therefore kept in Lua globals.
class ResourcesScriptTest : public testsupport::ResourcesTest, public testsupport::ScriptRunner {
 protected:
  using ScriptRunner::Run;  // testing::Test has a Run of its own
  ResourcesScriptTest() {
    RegisterResourcesScriptClasses();
    RegisterLuahostScriptClasses();
    Start();
  }
  // A destructor body runs before the base classes are destroyed, so scripts stop while the
  // resource fixture they use still exists.
  ~ResourcesScriptTest() override { Stop(); }

  // Steps frames until the Lua global `name` is true.
  ::testing::AssertionResult StepUntilGlobal(const std::string& name) {
    // A global that is not set yet reads as no value and counts as false, so waiting may begin
    // before a script has assigned it.
    return testsupport::StepUntil(E(), [&] { return M().GetGlobal<bool>(name).value_or(false); });
  }
  // Runs `body` as a Lua coroutine on a CoroutineRunner and steps until it has ended.
  void RunCoroutine(const std::string& body) {
    engine::GameObject& go = engine::GameObject::Create("Runner");
    go.AddComponent<CoroutineRunner>();
    // finished is reset here because a global left true by an earlier call would end the wait at
    // once. The body is pasted between function() and end as text; the line break after it lets it
    // finish in a Lua comment without swallowing the end. The callback sets finished when the
    // coroutine is over.
    Run("finished = false; runner = Engine.GameObject.Find('Runner'):GetComponent(CoroutineRunner)\n"
        "runner:YieldAndCallback(coroutine.create(function()\n" +
        body + "\nend), function() finished = true end)");
    ASSERT_TRUE(StepUntilGlobal("finished")) << body;
  }
};

TEST_F(ResourcesScriptTest, ClassesAndMembersAreReachableByTheirLuaNames) {
  InitializeManager();
  // columns: a Lua expression, what tostring makes of its value
  struct Case {
    const char* expr;
    const char* text;
  };
  // How a bundle name is made, from the third row: the Assets/AssetsPackage/ prefix is dropped,
  // the rest lowered, the space removed, the dot turned into an underscore and the suffix added,
  // giving ui/myatlas_png.assetbundle. MapAssetPath returns success first, hence select(2, ...)
  // for the bundle. A new Manifest answers with 32 zeros for a hash, the same length as a real
  // one.
  const Case cases[] = {
      {"AssetBundles.AssetBundleConfig.AssetBundleSuffix", ".assetbundle"},
      {"AssetBundles.AssetBundleConfig.AssetsPathMapFileName", "AssetsMap.bytes"},
      {"AssetBundles.AssetBundleUtility.AssetBundlePathToAssetBundleName('Assets/AssetsPackage/UI/My Atlas.png')",
       "ui/myatlas_png.assetbundle"},
      {"AssetBundles.AssetBundleUtility.IsPackagePath('Assets/AssetsPackage/Lua')", "true"},
      {"AssetBundles.AssetBundleUtility.IsSafeAssetPath('../secrets')", "false"},
      {"AssetBundles.AssetBundleUtility.GetAssetBundleFileUrl('lua.assetbundle') == "
       "AssetBundles.AssetBundleUtility.GetStreamingAssetsFilePath('lua.assetbundle')",
       "true"},
      {"AssetBundles.AssetBundleManager.MAX_ASSET_BUNDLE_CREATE_NUM", "5"},
      {"AssetBundles.AssetBundleManager.ManifestBundleName", "AssetBundles"},
      {"AssetBundles.AssetBundleManager.Instance == AssetBundles.AssetBundleManager.Instance", "true"},
      {"AssetBundles.AssetBundleManager.Instance.IsProcessRunning", "false"},
      {"AssetBundles.AssetBundleManager.DownloadUrl", ""},
      {"select(2, AssetBundles.AssetBundleManager.Instance:MapAssetPath('UI/Prefabs/View/UILaunch.prefab'))",
       "ui/prefabs/view.assetbundle"},
      {"AssetBundles.AssetBundleManager.Instance:IsAssetBundleResident('ui/common.assetbundle')", "true"},
      {"AssetBundles.AssetBundleManager.Instance.curManifest.Length", "7"},
      {"AssetBundles.AssetBundleManager.Instance.curManifest:GetAllDependencies('ui/prefabs/view.assetbundle').Count", "2"},
      {"#AssetBundles.AssetBundleManager.Instance.curManifest:GetAssetBundleHash('lua.assetbundle')", "32"},
      {"AssetBundles.Manifest():GetAssetBundleHash('lua.assetbundle')", "00000000000000000000000000000000"},
      {"AssetBundles.Manifest.assetName", "AssetBundleManifest"},
      {"AssetBundles.Manifest():CompareTo(AssetBundles.AssetBundleManager.Instance.curManifest).Count", "7"},
      {"AssetBundles.AssetsPathMapping().AssetBundleName", "assetsmap_bytes.assetbundle"},
      {"(function() local m = AssetBundles.AssetsPathMapping(); m:Initialize('a.assetbundle,A/x.txt\\r\\n\\n');"
       " return m:GetAssetBundleName('A/x.txt') .. ' ' .. m:GetAllAssetNames('b.assetbundle').Count end)()",
       "a.assetbundle 0"},
      {"(function() local i = AssetBundles.ResourcesMapItem(); i.assetName = 'A/x.txt'; return i.assetName end)()", "A/x.txt"},
      {"AssetBundles.AtlasLoader.pathFormat", "UI/Atlas/{0}.spriteatlas"},
      {"Engine.AssetKind.SpriteAtlas", "6"},
  };
  for (const Case& c : cases) EXPECT_EQ(LuaText(c.expr), c.text) << c.expr;
  // Compared with an empty list instead of asking for emptiness, so a failure prints the names of
  // the slots that are missing.
  EXPECT_EQ(engine::hotfix::MissingSlots(), std::vector<std::string>{});
}

TEST_F(ResourcesScriptTest, AnAtlasSpriteShowsInAnImage) {
  auto texture = std::make_shared<engine::Texture2D>(128, 64, "Common.png");
  auto atlas = std::make_shared<engine::SpriteAtlas>("UI/Atlas/Common.spriteatlas", "Common", texture);
  ASSERT_TRUE(atlas->AddSprite("btn_ok", {0, 0, 64, 32}));
  // The atlas is shared with Lua through a shared_ptr, while the image goes in as a plain pointer
  // and stays owned by its game object; the script must not use it after that object is gone.
  M().SetGlobal<std::shared_ptr<engine::SpriteAtlas>>("atlas", atlas);
  engine::Image& image = engine::GameObject::Create("Icon").AddComponent<engine::Image>();
  M().SetGlobal<engine::Image*>("image", &image);
  Run(R"lua(
    local sprite = atlas:GetSprite("btn_ok")
    assert(sprite.name == "btn_ok" and sprite.rect.width == 64 and sprite.atlasTag == "Common")
    assert(atlas:GetSprite("missing") == nil)
    image.sprite = sprite
    assert(image.spriteName == "btn_ok" and image.sprite.name == "btn_ok")
  )lua");
  EXPECT_EQ(image.GetSprite(), atlas->GetSprite("btn_ok"));
}

TEST_F(ResourcesScriptTest, ALuaCoroutineInitializesAndLoadsAssetsAndBundlesAsynchronously) {
  Run("mgr = AssetBundles.AssetBundleManager.Instance; mgr:Initialize(function() ready = true end)");
  ASSERT_TRUE(StepUntilGlobal("ready"));
  // The two ways of waiting differ in who checks: yielding the operation leaves it to the runner
  // to resume when it is done, while yielding nothing resumes in a later frame and the loop asks
  // isDone itself. Values are copied into seen before the Dispose calls, because a disposed loader
  // goes back to its pool and its asset is cleared.
  RunCoroutine(R"lua(
    seen = {}
    -- waiting through the runner: the coroutine yields the operation itself
    local loader = mgr:LoadAssetAsync("Configs/Text/Notice.txt", Engine.AssetKind.Text)
    seen.kind = tostring(loader):match("AssetAsyncLoader") ~= nil
    seen.before = loader.isDone
    coroutine.yield(loader)
    seen.after, seen.progress, seen.text = loader.isDone, loader.progress, loader.asset.text
    loader:Dispose()
    -- waiting by polling
    local view = mgr:LoadAssetBundleAsync("ui/prefabs/view.assetbundle")
    while not view.isDone do coroutine.yield() end
    seen.bundle = view.assetBundleName
    seen.unloaded = view.assetBundle.isUnloaded  -- not resident: unloaded once its loader was done
    view:Dispose()
    -- cached now: done at once, no request
    local again = mgr:LoadAssetAsync("Configs/Text/Notice.txt")
    seen.cachedAtOnce, seen.requested = again.isDone, mgr:GetAssetBundleAsyncCreator("configs/text.assetbundle") ~= nil
    again:Dispose()
    -- a data file through the queue
    local file = mgr:RequestAssetFileAsync("res_version.bytes")
    coroutine.yield(file)
    seen.file, seen.fileError = file.text, file.error
    file:Dispose()
    -- a downloaded bundle handed back to the host
    local request = mgr:RequestAssetBundleAsync("AssetBundles")
    coroutine.yield(request)
    local manifest = AssetBundles.Manifest()
    manifest:LoadFromAssetBundle(request.assetBundle)
    seen.manifestLength = manifest.Length
    request:Dispose()
  )lua");
  // A progress of 1.0 keeps its decimal because it is a Lua float. fileError is nil on success,
  // and the manifest read from the requested bundle has the same length, 7, as the manager's own.
  const std::pair<const char*, const char*> expected[] = {
      {"seen.kind", "true"},
      {"seen.before", "false"},
      {"seen.after", "true"},
      {"seen.progress", "1.0"},
      {"seen.text", "Welcome, commander.\n"},
      {"seen.bundle", "ui/prefabs/view.assetbundle"},
      {"seen.unloaded", "true"},
      {"seen.cachedAtOnce", "true"},
      {"seen.requested", "false"},
      {"seen.file", "1.0.2\n"},
      {"seen.fileError", "nil"},
      {"seen.manifestLength", "7"},
  };
  for (const auto& [expr, text] : expected) EXPECT_EQ(LuaText(expr), text) << expr;
  EXPECT_TRUE(Manager().IsAssetLoaded("UI/Prefabs/View/UILaunch.prefab")) << "the bundle loader cached its assets";
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Initialize and Cleanup are awaited from scripts as the host awaits them: what they
// return is done exactly when their work is, yielded to a CoroutineRunner or polled; the
// callback form still runs, before the wait ends.
TEST_F(ResourcesScriptTest, InitializeAndCleanupGiveWaitablesThatEndWithTheirWork) {
  engine::GameObject::Create("Runner").AddComponent<CoroutineRunner>();
  // The callback copies the manifest length and isDone at the moment the wait ends; read later
  // from the host, they could not show whether the work had finished by then.
  Run(R"lua(
    mgr = AssetBundles.AssetBundleManager.Instance
    runner = Engine.GameObject.Find('Runner'):GetComponent(CoroutineRunner)
    init = mgr:Initialize()
    initAtOnce = init.isDone
    runner:YieldAndCallback(init, function() manifestThen, initDone = mgr.curManifest.Length, init.isDone end)
  )lua");
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return Maybe<int>("manifestThen").has_value(); }));
  // Cleanup is called with a load still in flight. Its callback records the state of loader and
  // clean at that moment: the loader is done, clean is not yet.
  Run(R"lua(
    loader = mgr:LoadAssetBundleAsync("ui/prefabs/view.assetbundle")
    clean = mgr:Cleanup(function() called, loaderThen, cleanThen = true, loader.isDone, clean.isDone end)
    cleanAtOnce = clean.isDone
  )lua");
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return Eval<bool>("clean.isDone"); }));
  // The loader outlives the cleanup and is still the script's to dispose. Residency is asked
  // afterwards: ui/common answers true after an initialize alone, as the names test shows, and
  // false once cleaned up.
  Run("residentAfter = mgr:IsAssetBundleResident('ui/common.assetbundle'); loader:Dispose()");
  // columns: a Lua expression, what tostring makes of its value
  const std::pair<const char*, const char*> expected[] = {
      {"initAtOnce", "false"},
      {"manifestThen", "7"},  // the manifest had loaded when the wait ended
      {"initDone", "true"},
      {"cleanAtOnce", "false"},
      {"called", "true"},
      {"loaderThen", "true"},  // Cleanup waited for the load in flight
      {"cleanThen", "false"},  // the callback runs before the wait ends
      {"residentAfter", "false"},
      {"mgr:Initialize(function() end).isDone", "false"},
  };
  // The last row is a call, not a global: evaluating it starts a new Initialize after the cleanup,
  // whose waitable is not done at once even in the callback form.
  for (const auto& [expr, text] : expected) EXPECT_EQ(LuaText(expr), text) << expr;
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The asset cache and a loader's cached-asset form from scripts: an asset added under
// another name is found there, an entry may hold nothing, and a loader initialised with
// an asset is done at once.
TEST_F(ResourcesScriptTest, ScriptsAddToTheAssetCacheAndInitALoaderWithAnAsset) {
  InitializeManager();
  Run(R"lua(mgr = AssetBundles.AssetBundleManager.Instance; notice = mgr:LoadAssetAsync("Configs/Text/Notice.txt"))lua");
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return Eval<bool>("notice.isDone"); }));
  Run(R"lua(
    local asset = notice.asset
    notice:Dispose()
    mgr:AddAssetCache("Alias/Notice.txt", asset)
    aliasFound = mgr:IsAssetLoaded("Alias/Notice.txt") and mgr:GetAssetCache("Alias/Notice.txt") == asset
    mgr:AddAssetCache("Alias/Nothing.txt", nil)
    nothingLoaded, nothingHeld = mgr:IsAssetLoaded("Alias/Nothing.txt"), mgr:GetAssetCache("Alias/Nothing.txt")
    local loader = mgr:LoadAssetAsync("Configs/Text/Notice.txt")  -- cached: no bundle loader
    loader:Init("Alias/Notice.txt", asset)
    initDone, initName, initAsset, initProgress = loader.isDone, loader.AssetName, loader.asset == asset, loader.progress
    loader:Init("Alias/Nothing.txt", nil)  -- the cached-asset form: done, with nothing
    nilDone, nilAsset = loader.isDone, loader.asset
    loader:Dispose()
  )lua");
  auto cached = std::dynamic_pointer_cast<engine::TextAsset>(Manager().GetAssetCache("Alias/Notice.txt"));
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->Text(), "Welcome, commander.\n");
  // columns: a Lua expression, what tostring makes of its value
  const std::pair<const char*, const char*> expected[] = {
      {"aliasFound", "true"},   {"nothingLoaded", "true"}, {"nothingHeld", "nil"},  {"initDone", "true"},
      {"initName", "Alias/Notice.txt"}, {"initAsset", "true"}, {"initProgress", "1.0"}, {"nilDone", "true"},
      {"nilAsset", "nil"},
  };
  for (const auto& [expr, text] : expected) EXPECT_EQ(LuaText(expr), text) << expr;
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ResourcesScriptTest, ReferenceCountsAndUnloadingFromLua) {
  InitializeManager();
  // counts() writes one word per bundle, the reference count followed by L or a dash, so 2- means
  // two references and not loaded yet. The unload call made while the count is 2 must be refused
  // and leave the load running, which the wait below then confirms.
  Run(R"lua(
    mgr = AssetBundles.AssetBundleManager.Instance
    function counts()
      local out = {}
      for _, b in ipairs({"ui/prefabs/view.assetbundle", "ui/common.assetbundle", "ui/atlas.assetbundle"}) do
        out[#out + 1] = mgr:GetReferenceCount(b) .. (mgr:IsAssetBundleLoaded(b) and "L" or "-")
      end
      return table.concat(out, " ")
    end
    view = mgr:LoadAssetBundleAsync("ui/prefabs/view.assetbundle")
    whileLoading = counts()
    refusedWhileCounted = mgr:UnloadUnusedAssetBundle("ui/prefabs/view.assetbundle", false, true)
  )lua");
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return Eval<bool>("view.isDone"); }));
  // Residency is marked before the notice is loaded, so it is in force when that loader finishes;
  // the view, which is not resident, is unloaded at that point. The explicit unload works on a
  // resident bundle once its count is 0: common goes from 0L to 0-, while atlas, not asked for,
  // stays 0L.
  Run(R"lua(
    view:Dispose()
    afterLoad = counts()
    unloadedCommon = mgr:UnloadUnusedAssetBundle("ui/common.assetbundle", false, false)
    afterUnload = counts()
    -- a resident bundle stays after its loader; unloaded with its objects, their data goes
    mgr:SetAssetBundleResident("configs/text.assetbundle", true)
    notice = mgr:LoadAssetAsync("Configs/Text/Notice.txt")
  )lua");
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return Eval<bool>("notice.isDone"); }));
  // asset is kept in Lua past the unload, with its loader disposed first. The text is read on both
  // sides of the call: with true as the second argument the object survives but its text becomes
  // empty.
  Run(R"lua(
    keptResident = mgr:IsAssetBundleLoaded("configs/text.assetbundle")
    asset = notice.asset
    notice:Dispose()
    textBefore = asset.text
    unloadedText = mgr:UnloadUnusedAssetBundle("configs/text.assetbundle", true, false)
    textAfter = asset.text
    textLoaded = mgr:IsAssetBundleLoaded("configs/text.assetbundle")
  )lua");
  // columns: a Lua global, its text; counts are "count, L when loaded" for view, common, atlas
  const std::pair<const char*, const char*> expected[] = {
      {"whileLoading", "2- 2- 2-"},  // a request each, plus the loader (view) or the dependent load
      {"refusedWhileCounted", "false"},
      {"afterLoad", "0- 0L 0L"},  // the view went with its loader; its resident dependencies stay
      {"unloadedCommon", "true"},
      {"afterUnload", "0- 0- 0L"},
      {"keptResident", "true"},
      {"textBefore", "Welcome, commander.\n"},
      {"unloadedText", "true"},
      {"textAfter", ""},
      {"textLoaded", "false"},
  };
  for (const auto& [expr, text] : expected) EXPECT_EQ(LuaText(expr), text) << expr;
}

TEST_F(ResourcesScriptTest, HotfixesOfAnInstanceMethodAndAStaticReachTheHostsOwnCalls) {
  InitializeManager();
  // The staged file differs from the package's 1.0.2, so the text alone tells which file a request
  // read.
  dir_.Write("persistent/AssetBundles/staging/res_version.bytes", "9.9.9");
  // The three values returned stand for the C++ return value and its two out parameters, in order:
  // found, bundle name, asset name. Other paths are passed on through hotfix.original, with self
  // handed over explicitly because it is called as a plain function.
  Run(R"lua(
    hotfix.set("AssetBundles.AssetBundleManager", "MapAssetPath", function(self, path)
      if path == "Alias/Notice" then return true, "configs/text.assetbundle", "Configs/Text/Notice.txt" end
      return hotfix.original("AssetBundles.AssetBundleManager", "MapAssetPath", self, path)
    end)
  )lua");
  // The host's LoadAssetAsync maps through the replaced instance method.
  AssetBundles::BaseAssetAsyncLoader* alias = Manager().LoadAssetAsync("Alias/Notice");
  ASSERT_TRUE(alias);
  ASSERT_TRUE(Await(*alias));
  auto text = std::dynamic_pointer_cast<engine::TextAsset>(alias->asset);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), "Welcome, commander.\n");
  alias->Dispose();
  std::string bundle, asset;
  EXPECT_TRUE(Manager().MapAssetPath("UI/Prefabs/View/UILaunch.prefab", bundle, asset)) << "other paths: the original";
  EXPECT_EQ(bundle, "ui/prefabs/view.assetbundle");

  // The host's requests locate files through the replaced static; cleared, the package's.
  Run(R"lua(
    hotfix.set("AssetBundleUtility", "GetAssetBundleFileUrl", function(filePath)
      return AssetBundles.AssetBundleUtility.GetPersistentFilePath("staging/" .. filePath)
    end)
  )lua");
  struct Case {
    bool hotfixed;
    const char* text;
  };
  // The order of the cases matters: the first needs the replacement in place, and the second
  // clears it before making its request, so the same call reads 9.9.9 and then 1.0.2.
  for (const Case& c : {Case{true, "9.9.9"}, Case{false, "1.0.2\n"}}) {
    if (!c.hotfixed) Run(R"lua(hotfix.clear("AssetBundleUtility", "GetAssetBundleFileUrl"))lua");
    AssetBundles::ResourceWebRequester* r = Manager().RequestAssetFileAsync("res_version.bytes");
    ASSERT_TRUE(Await(*r));
    EXPECT_EQ(r->text().value_or("(none)"), c.text);
    r->Dispose();
  }
  // With the instance method restored the alias maps to nothing, so the host gets null and one
  // logged error. That it is the single entry also shows the steps before it logged none.
  Run(R"lua(hotfix.clear("AssetBundles.AssetBundleManager", "MapAssetPath"))lua");
  EXPECT_EQ(Manager().LoadAssetAsync("Alias/Notice"), nullptr);
  EXPECT_TRUE(Errors().size() == 1 && Logged("No assetBundle at asset path :Alias/Notice"));
}

TEST_F(ResourcesScriptTest, BadArgumentsGiveClearLuaErrors) {
  InitializeManager();
  // The asset is loaded and cached first, so the rows that name it reach the argument check or a
  // loader that is already done, not a load in flight.
  AssetBundles::BaseAssetAsyncLoader* cached = Manager().LoadAssetAsync("Configs/Text/Notice.txt");
  ASSERT_TRUE(Await(*cached));
  cached->Dispose();
  Run("mgr = AssetBundles.AssetBundleManager.Instance");
  // columns: a chunk that must fail, a part of its message
  struct Case {
    const char* chunk;
    const char* message;
  };
  // Arguments are numbered without self: in mgr:LoadAssetAsync({}) the table is #1. The third row
  // calls with a dot instead of a colon, so the path lands in the place of self and is reported as
  // such. The last row disposes twice, which is refused because the first Dispose has already
  // given the loader back to its pool.
  const Case cases[] = {
      {"mgr:LoadAssetAsync({})", "#1 to 'AssetBundleManager.LoadAssetAsync' (String expected, got table)"},
      {"mgr:GetReferenceCount()", "#1 to 'AssetBundleManager.GetReferenceCount' (String expected, got no value)"},
      {"mgr.IsAssetLoaded('Configs/Text/Notice.txt')", "bad self to 'AssetBundleManager.IsAssetLoaded' (AssetBundles.AssetBundleManager expected, got string)"},
      {"mgr:LoadAssetAsync('Configs/Text/Notice.txt', 'text')", "#2 to 'AssetBundleManager.LoadAssetAsync' (Engine.AssetKind expected, got string)"},
      {"mgr:UnloadUnusedAssetBundle('ui/common.assetbundle', 'yes', false)", "(Boolean expected, got string)"},
      {"AssetBundles.Manifest():CompareTo(mgr)", "(AssetBundles.Manifest expected, got AssetBundles.AssetBundleManager)"},
      {"AssetBundles.AssetBundleUtility.IsPackagePath()", "String expected"},
      {"mgr:AddAssetCache('x', AssetBundles.Manifest())", "#2 to 'AssetBundleManager.AddAssetCache'"},
      {"local l = mgr:LoadAssetAsync('Configs/Text/Notice.txt'); l:Dispose(); l:Dispose()",
       "AssetAsyncLoader.Dispose: the operation was disposed already"},
  };
  for (const Case& c : cases) EXPECT_NE(Fails(c.chunk).find(c.message), std::string::npos) << c.chunk;
  // Not an error: an unknown path gives nil and is logged.
  EXPECT_EQ(LuaText("mgr:LoadAssetAsync('No/Such.txt')"), "nil");
  EXPECT_TRUE(Logged("No assetBundle at asset path :No/Such.txt"));
}

}  // namespace
