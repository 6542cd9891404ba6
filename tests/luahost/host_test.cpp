// The Lua host on scripts bundles made by the packer: module loading and decryption, the
// entry points, frame forwarding, restarts and hotfixes made by the hotfix module.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "LuaHostFixture.h"
#include "engine/assets/TextAsset.h"
#include "engine/hotfix/Slots.h"
#include "luahost/CoroutineRunner.h"
#include "luahost/LuaMessenger.h"
#include "luahost/Messenger.h"
#include "luahost/ScriptKey.h"

#include <nlohmann/json.hpp>

using luahost::Callback;
using luahost::CoroutineRunner;
using luahost::Delegate;
using luahost::LuaManager;
using luahost::Messenger;

namespace {

class LuaHost : public testsupport::LuaHostTest {
 protected:
  // A new engine with the manager ready (a host of its own), for cases run in a loop.
  void NewEngine() {
    // This is the fixture's own Restart, not the host's. The key goes in after it and before the
    // manager is initialised, so that it belongs to the new engine's settings; the Messenger keeps
    // static state, which would carry over from one row into the next.
    Restart();
    E().MutableSettings().Set("lua_key", kKey);
    Messenger::ResetState();
    InitializeManager();
  }
  // What the hotfix module printed.
  std::vector<std::string> Printed() const {
    std::vector<std::string> out;
    for (const std::string& m : log_.Messages(engine::LogType::Log)) {
      if (m.rfind("HotfixMain.", 0) == 0) out.push_back(m);
    }
    return out;
  }
};

// CustomLoader turns the dots of a module name into slashes, adds ".lua" and returns the bytes:
// "Battle.Unit.Tank" gives "Battle/Unit/Tank.lua". The second half runs chunks that fail in a
// module, in LuaHelper and in the Messenger, and expects one log line for each.
TEST_F(LuaHost, LoaderLooksUpThePackagePathAndNamesTheChunk) {
  PackScripts({{"Common/Main.lua", "x = 1"}, {"Battle/Unit/Tank.lua", "return { speed = 3 }"}, {"Broken.lua", "local a = 1\nerror('boom')"}});
  LuaManager::Instance()->Startup();
  LoadScriptsBundle();
  // Columns: module name, chunk name, module bytes (empty: nothing), error logged.
  struct Row {
    const char* module;
    const char* chunk;
    const char* bytes;
    const char* logged;
  };
  const Row rows[] = {
      {"Common.Main", "Common/Main.lua", "x = 1", nullptr},
      {"Battle.Unit.Tank", "Battle/Unit/Tank.lua", "return { speed = 3 }", nullptr},
      {"No.Such", "No/Such.lua", "", "MapAssetPath failed : Lua/No/Such.lua.bytes"},
  };
  for (const Row& row : rows) {
    ClearErrors();
    std::string chunk;
    // The chunk name is filled in through the reference even when no module is found, as the
    // No.Such row checks.
    std::optional<std::string> bytes = LuaManager::CustomLoader(row.module, chunk);
    EXPECT_EQ(chunk, row.chunk) << row.module;
    EXPECT_EQ(bytes.value_or(""), row.bytes) << row.module;
    EXPECT_EQ(bytes.has_value(), *row.bytes != 0) << row.module;
    if (row.logged) {
      EXPECT_TRUE(Logged(row.logged)) << row.module;
    } else {
      EXPECT_TRUE(Errors().empty()) << row.module;
    }
  }
  // Failing chunks are logged and the caller goes on. Columns: chunk, what follows
  // "Lua exception : " (a failing module names its chunk).
  const std::pair<const char*, const char*> failures[] = {
      {"require('Broken')", "Broken.lua:2: boom\n stack traceback:"},
      {"LuaHelper.CreateArrayInstance(Engine.Types.Int32, -1)", "an array cannot have -1 elements"},
      {"Messenger.AddListener('E', LuaHelper.CreateActionDelegate(LuaManager.Instance, 'StopHotfix'))",
       "Attempting to add listener with inconsistent signature for event type E."},
  };
  // Gives event E a first listener of the Callback type, so that adding an Action delegate in the
  // last failing row meets a different signature.
  Host().SafeDoString(
      "LuaMessenger.MessageNameTypeMap.E = LuaHelper.MakeGenericCallbackType() "
      "Messenger.AddListener('E', LuaMessenger.CreateDelegate('E', function() end))");
  for (const auto& [chunk, logged] : failures) {
    ClearErrors();
    Host().SafeDoString(chunk);
    ASSERT_EQ(Errors().size(), 1u) << chunk;
    EXPECT_EQ(Errors()[0].rfind("Lua exception : ", 0), 0u) << Errors()[0];
    EXPECT_NE(Errors()[0].find(logged), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find("\n stack traceback:"), std::string::npos) << Errors()[0];
  }
}

// Loading a module takes its asset out of the cache. require answers the second call from Lua's
// package.loaded, while ReloadScript, which needs the bytes again, fails until the bundle has been
// loaded anew.
TEST_F(LuaHost, RequireLoadsOnceAndReloadingNeedsTheBundleLoadedAgain) {
  PackScripts({{"Counter.lua", "loads = (loads or 0) + 1\nreturn loads"}});
  LuaManager::Instance()->Startup();
  LoadScriptsBundle();
  Host().SafeDoString("first = require('Counter') second = require('Counter')");
  EXPECT_EQ(Eval<int>("loads"), 1);
  EXPECT_EQ(Eval<int>("second"), 1);
  EXPECT_TRUE(Errors().empty());

  // The module left the asset cache when it was loaded.
  Host().ReloadScript("Counter");
  EXPECT_EQ(Eval<int>("loads"), 1);
  EXPECT_EQ(CountErrors("Load lua script failed : Lua/Counter.lua.bytes, You should preload lua assetundle first!!!"), 1);
  EXPECT_EQ(CountErrors("module 'Counter' not found"), 1) << "require's own error, through SafeDoString";

  LoadScriptsBundle();
  ClearErrors();
  Host().ReloadScript("Counter");
  EXPECT_EQ(Eval<int>("loads"), 2);
  EXPECT_TRUE(Errors().empty());
}

// The assignment comes first and a long comment follows, so if the readable beginning of a
// truncated module were run, ran would be set and the test would see it.
TEST_F(LuaHost, ADamagedModuleGivesNothingNotAPartialModule) {
  PackScripts({{"Mod.lua", "ran = true\n-- " + std::string(200, 'x')}});
  LuaManager::Instance()->Startup();
  const std::string path = "Lua/Mod.lua.bytes";
  // Columns: what is wrong, how the packed module's bytes change, the host's key.
  struct Row {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* key;
  };
  // The lengths matter: dropping 4 bytes leaves whole words, dropping 1 does not, so the two rows
  // reach the decryption with different kinds of short input. The wrong key and the flipped bit
  // keep the length and must be noticed from the content.
  const Row rows[] = {
      {"intact", [](std::string&) {}, kKey},
      {"another key", [](std::string&) {}, "Ir0nVale#TanX"},
      {"last word cut off", [](std::string& b) { b.resize(b.size() - 4); }, kKey},
      {"one bit changed", [](std::string& b) { b[5] ^= 0x10; }, kKey},
      {"not whole words", [](std::string& b) { b.pop_back(); }, kKey},
  };
  for (const Row& row : rows) {
    // Each row needs the packed module back in the cache, because the require of the row before
    // removed it.
    LoadScriptsBundle();
    auto packed = std::dynamic_pointer_cast<engine::TextAsset>(Manager().GetAssetCache(path));
    ASSERT_TRUE(packed);
    std::string bytes(packed->Text());
    row.damage(bytes);
    Manager().AddAssetCache(path, std::make_shared<engine::TextAsset>(path, bytes));
    // Set in every row, so the wrong key of the second row does not stay for the later ones.
    E().MutableSettings().Set("lua_key", row.key);
    ClearErrors();
    // Without clearing package.loaded, a later row's require would return the module that the
    // intact row loaded and never reach the loader.
    Run("ran = nil package.loaded['Mod'] = nil");
    Host().SafeDoString("require('Mod')");
    const bool intact = std::string_view(row.what) == "intact";
    EXPECT_EQ(Eval<bool>("ran == true"), intact) << row.what;
    EXPECT_EQ(CountErrors("Decrypt lua script failed : Lua/Mod.lua.bytes"), intact ? 0 : 1) << row.what;
    EXPECT_EQ(CountErrors("module 'Mod' not found"), intact ? 0 : 1) << row.what;
    EXPECT_FALSE(Manager().IsAssetLoaded(path)) << row.what << ": read from the cache once";
  }
}

// Launch runs Common.Main and the hotfix but not the game. Until StartGame loads GameMain, scene
// loads are not passed on, so of the two loads of Next only the second shows up in GameMain.calls.
TEST_F(LuaHost, EntryPointsRunInOrderAndTheGameHearsSceneLoadsAndTheEnd) {
  E().RegisterScene("Next", [](engine::Scene&) {});
  Launch();
  EXPECT_EQ(Eval<int>("HotfixMain.starts"), 1);
  EXPECT_TRUE(Eval<bool>("frames ~= nil")) << "Common.Main ran";
  EXPECT_FALSE(Host().HasGameStart());
  E().LoadScene("Next");
  EXPECT_TRUE(Eval<bool>("GameMain == nil")) << "no scene notification before the game starts";

  Host().StartGame();
  EXPECT_TRUE(Host().HasGameStart());
  E().LoadScene("Next");
  E().RequestQuit();
  E().Run();
  EXPECT_EQ(Eval<std::string>("table.concat(GameMain.calls, ',')"), "Start,OnLevelWasLoaded,OnApplicationQuit");
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(&Host(), LuaManager::Instance()) << "the host outlives scene loads";
}

// The host's scripts see every class the app registers, from every library (the
// launcher's and the platform services' too, which lie above the host), also after a
// restart builds a new machine.
TEST_F(LuaHost, ScriptsSeeEveryClassTheAppRegisters) {
  Launch();
  // Walks a dotted name from the global table one part at a time. The pcall is there because
  // indexing a value that is no table, or a class that rejects unknown members, can raise an
  // error; both cases count as not found.
  const char* kFind = R"(
    function __find(path)
      local t = _G
      for part in path:gmatch("[^.]+") do
        local ok, v = pcall(function() return t[part] end)
        if not ok or v == nil then return nil end
        t = v
      end
      return t
    end)";
  // The restart at the end of a pass gives the next one its new machine. Globals go with the old
  // one, so __find has to be defined again in each pass.
  for (int machine = 0; machine < 2; ++machine) {
    SCOPED_TRACE(machine == 0 ? "the first machine" : "after a restart");
    Run(kFind);
    std::vector<std::string> missing;
    size_t classes = 0;
    for (const engine::reflect::TypeInfo* t : engine::reflect::Registry::Get().All()) {
      // Leaves out types that are not registered, nested ones and the built-in kinds, which this
      // test does not look for under their full names.
      if (!t->registered || t->outer || t->builtinKind != engine::reflect::TypeDesc::Kind::Void) continue;
      ++classes;
      if (!Eval<bool>("__find('" + t->fullName + "') ~= nil")) missing.push_back(t->fullName);
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
    // Named outright because a library that registers nothing is absent from the registry too, and
    // the loop above would not miss it.
    for (const char* name : {"GameUtility", "Logger", "AssetBundleUpdater", "GameHttpTool", "AssetBundles.AssetBundleManager"}) {
      EXPECT_TRUE(Eval<bool>(std::string("__find('") + name + "') ~= nil")) << name;
    }
    // Guards against an empty registry or too strict a filter, with which the check of missing
    // would pass without looking at anything.
    EXPECT_GT(classes, 100u);
    Host().Restart();
  }
  EXPECT_EQ(CountErrors("no list of script classes"), 0);
}

// Each row writes a Common.Main with only some of the three functions, so a missing global must
// neither raise an error nor keep the others from being called. The counters are set up in every
// row and stay 0 for functions that are not there.
TEST_F(LuaHost, FrameCallsReachEachGlobalThatExists) {
  const int frames = 6;
  // Columns: Update, LateUpdate and FixedUpdate defined by Common.Main.
  struct Row {
    bool update, late, fixed;
  };
  for (const Row row : {Row{true, true, true}, Row{true, true, false}, Row{false, true, true}, Row{true, false, false},
                        Row{false, false, false}}) {
    std::string main = "calls = { update = 0, late = 0, fixed = 0 }\n";
    if (row.update) main += "function Update(dt, unscaled) calls.update = calls.update + 1 calls.dt, calls.unscaled = dt, unscaled end\n";
    if (row.late) main += "function LateUpdate() calls.late = calls.late + 1 end\n";
    if (row.fixed) main += "function FixedUpdate(step) calls.fixed = calls.fixed + 1 calls.step = step end\n";
    PackScripts({{"Common/Main.lua", main}, {"Hotfix/HotfixMain.lua", "HotfixMain = { Start = function() end }"}});
    NewEngine();
    Launch();
    Step(frames);
    const std::string where = fmt::format("update {} late {} fixed {}", row.update, row.late, row.fixed);
    EXPECT_EQ(Eval<int>("calls.update"), row.update ? frames : 0) << where;
    EXPECT_EQ(Eval<int>("calls.late"), row.late ? frames : 0) << where;
    if (row.fixed) {
      // Fixed steps follow their own interval of 0.02 and not the frames, so their number over six
      // frames is only required to be above zero.
      EXPECT_GT(Eval<int>("calls.fixed"), 0) << where;
      EXPECT_FLOAT_EQ(Eval<float>("calls.step"), 0.02f) << where;
    } else {
      EXPECT_EQ(Eval<int>("calls.fixed"), 0) << where;
    }
    if (row.update) {
      EXPECT_FLOAT_EQ(Eval<float>("calls.dt"), float(frameTime_)) << where;
      EXPECT_FLOAT_EQ(Eval<float>("calls.unscaled"), float(frameTime_)) << where;
    }
    EXPECT_TRUE(Errors().empty()) << where << ": " << (Errors().empty() ? "" : Errors()[0]);
  }
}

TEST_F(LuaHost, AFailingFrameCallIsLoggedEveryTimeAndForwardingGoesOn) {
  // Each function stands on its own line of the module, which fixes the line numbers in the
  // expected messages: Update on 2, LateUpdate on 3, FixedUpdate on 4.
  PackScripts({{"Common/Main.lua",
                "n = { u = 0, l = 0, f = 0 }\n"
                "function Update() n.u = n.u + 1 error('u' .. n.u) end\n"
                "function LateUpdate() n.l = n.l + 1 error('late') end\n"
                "function FixedUpdate() n.f = n.f + 1 error('fixed') end"},
               {"Hotfix/HotfixMain.lua", "HotfixMain = { Start = function() end }"}});
  Launch();
  Step(6);
  // Columns: calls made, the log line's start, how many were logged.
  EXPECT_EQ(Eval<int>("n.u"), 6);
  EXPECT_EQ(Eval<int>("n.l"), 6);
  EXPECT_GE(Eval<int>("n.f"), 2);
  // The text ends in a bare u, so it matches u1 to u6; the next check adds the number and the line
  // break and matches the last call only.
  EXPECT_EQ(CountErrors("luaUpdate err : Common/Main.lua:2: u"), 6);
  EXPECT_EQ(CountErrors("luaUpdate err : Common/Main.lua:2: u6\nstack traceback:"), 1);
  EXPECT_EQ(CountErrors("luaLateUpdate err : Common/Main.lua:3: late\nstack traceback:"), 6);
  EXPECT_EQ(CountErrors("luaFixedUpdate err : Common/Main.lua:4: fixed\nstack traceback:"), Eval<int>("n.f"));
}

// HasGameStart turns true even though GameMain.Start raised an error: it tells that the start was
// asked for, not that it worked. StartFailure is what tells the difference.
TEST_F(LuaHost, AFailingGameStartIsLoggedAndTheCallerGoesOn) {
  PackScripts({{"Common/Main.lua", ""},
               {"Hotfix/HotfixMain.lua", "HotfixMain = { Start = function() end }"},
               {"GameMain.lua", "GameMain = {}\nfunction GameMain.Start() error('no start') end"}});
  Launch();
  Host().StartGame();
  EXPECT_TRUE(Host().HasGameStart());
  ASSERT_EQ(CountErrors("Lua exception : GameMain.lua:2: no start\n stack traceback:"), 1) << (Errors().empty() ? "" : Errors()[0]);
  Host().SafeDoString("after = true");
  EXPECT_TRUE(Eval<bool>("after"));
}

// columns: the case's name, the game module (none: absent), a text of StartFailure ("":
// it started)
struct StartCase {
  const char* name;
  std::optional<std::string> gameMain;
  std::string failure;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartFailure : public testsupport::LuaHostTest, public testing::WithParamInterface<StartCase> {};

TEST_P(StartFailure, SaysWhyTheScriptsCouldNotStart) {
  Modules modules = {{"Common/Main.lua", ""}, {"Hotfix/HotfixMain.lua", "HotfixMain = { Start = function() end }"}};
  if (GetParam().gameMain) modules.emplace_back("GameMain.lua", *GetParam().gameMain);
  PackScripts(modules);
  Launch();
  Host().StartGame();
  // The successful case compares for equality, because an empty text would be found in any string
  // and the search below would always pass.
  if (GetParam().failure.empty()) {
    EXPECT_EQ(Host().StartFailure(), "");
  } else {
    EXPECT_NE(Host().StartFailure().find(GetParam().failure), std::string::npos) << Host().StartFailure();
  }
}

INSTANTIATE_TEST_SUITE_P(
    LuaHost, StartFailure,
    testing::Values(StartCase{"Starts", "GameMain = {}\nfunction GameMain.Start() end", ""},
                    StartCase{"StartFails", "GameMain = {}\nfunction GameMain.Start() error('no start') end",
                              "GameMain.Start() failed: GameMain.lua:2: no start"},
                    StartCase{"ModuleFailsAsItLoads", "error('broken as it loads')",
                              "the module GameMain could not be loaded: GameMain.lua:1: broken as it loads"},
                    StartCase{"NoModule", std::nullopt,
                              "the module GameMain could not be loaded: [string \"chunk\"]:1: module 'GameMain' not found"}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(LuaHost, StartGameWithoutAMachineDoesNothing) {
  Launch();
  Host().StartGame();
  Host().Dispose();
  EXPECT_EQ(Host().GetLuaEnv(), nullptr);
  // Puts GameMain back in the cache, as the first StartGame used it up; that it is still there
  // afterwards proves that the second one read nothing.
  LoadScriptsBundle();
  Host().StartGame();
  Host().SafeDoString("error('not run')");
  EXPECT_TRUE(Host().HasGameStart()) << "kept until the next machine";
  EXPECT_TRUE(Manager().IsAssetLoaded("Lua/GameMain.lua.bytes")) << "nothing was loaded";
  EXPECT_TRUE(Errors().empty());
  Step(2);  // no machine to tick, no globals to forward
  E().RequestQuit();
  E().Run();
  EXPECT_TRUE(Errors().empty());
}

// The scripts' own files live in the persistent folder; the package is theirs to read.
TEST_F(LuaHost, ScriptsWriteInThePersistentFolderAndReadThePackageOnly) {
  std::filesystem::create_directories(dir_.Path() / "persistent");
  Launch();
  // Handing the path over as a global avoids quoting it inside Lua source, where a backslash would
  // start an escape.
  M().SetGlobal("PACKAGE_FILE", (PackageFolder() / "AssetBundles").string());
  Run("local f = assert(io.open('notes.txt', 'w')); f:write('kept'); f:close()");
  EXPECT_EQ(dir_.Read("persistent/notes.txt"), "kept");
  EXPECT_EQ(Eval<std::string>("(io.open(PACKAGE_FILE):read('a'))"), dir_.Read("package/AssetBundles/AssetBundles"));
  EXPECT_TRUE(Eval<bool>("io.open(PACKAGE_FILE, 'w') == nil"));
}

TEST_F(LuaHost, AFinaliserFailingWhileTheMachineClosesIsLoggedLikeAFailingChunk) {
  Launch();
  // Columns: how the machine goes.
  struct Row {
    const char* how;
    std::function<void()> close;
  };
  const Row rows[] = {
      {"Dispose", [this] { Host().Dispose(); }},
      {"Restart", [this] { Host().Restart(); }},
      {"a restart asked by the scripts", [this] { Host().SafeDoString("LuaManager.Instance:Restart()"); Step(); }},
  };
  for (const Row& row : rows) {
    LoadScriptsBundle();
    if (!Host().GetLuaEnv()) {  // disposed by the row before
      // Restart builds the machine and StartHotfix loads the hotfix module, which takes it out of
      // the cache, so the bundle is loaded once more for the row's own close.
      Host().Restart();
      Host().StartHotfix(false);
      LoadScriptsBundle();
    }
    // The global keeps the table reachable, so its finaliser cannot run in an ordinary collection
    // and is left for the closing of the machine.
    Run(std::string("held = setmetatable({}, { __gc = function() error('finaliser of ") + row.how + "') end })");
    ClearErrors();
    log_.Clear();
    row.close();
    EXPECT_EQ(CountErrors(std::string("Lua exception : error in __gc")), 1) << row.how;
    EXPECT_EQ(CountErrors(std::string("finaliser of ") + row.how), 1) << row.how;
    EXPECT_TRUE(log_.Messages(engine::LogType::Warning).empty()) << row.how << ": not a warning as well";
  }
}

TEST_F(LuaHost, EachFrameFreesTheHostObjectsThatScriptsDropped) {
  Launch();
  // The count is 2 while the callback's capture lives: this variable holds one reference and the
  // delegate given to Lua the other. It falls to 1 when the delegate is destroyed, which happens
  // in the next frame and not in the collection.
  auto sentinel = std::make_shared<int>(0);
  M().SetGlobal("held", Delegate::From(Callback<>([sentinel] {})));
  Run("held = nil collectgarbage() collectgarbage()");
  EXPECT_EQ(sentinel.use_count(), 2) << "released by the collector, not freed yet";
  Step();
  EXPECT_EQ(sentinel.use_count(), 1) << "the frame's housekeeping freed it";
}

// Restart calls Stop on the old machine's hotfix module and starts none itself; StartHotfix(false)
// then does so on the new machine.
TEST_F(LuaHost, RestartStopsTheHotfixThenBuildsANewMachineOnTheReloadedBundle) {
  Launch();
  Run("generation = 'first'");
  Step();
  LoadScriptsBundle();  // the updater reloads the scripts' bundle before restarting
  log_.Clear();
  Host().Restart();
  EXPECT_TRUE(Eval<bool>("generation == nil")) << "a new machine";
  EXPECT_TRUE(Eval<bool>("HotfixMain == nil")) << "Restart leaves the hotfix to its caller";
  Host().StartHotfix(false);
  EXPECT_EQ(Printed(), (std::vector<std::string>{"HotfixMain.Stop", "HotfixMain.Start"}));
  EXPECT_EQ(Eval<int>("HotfixMain.stops"), 0) << "the old machine's module was stopped";
  Step(2);
  EXPECT_EQ(Eval<int>("frames.update"), 2) << "forwarding bound to the new machine";
  EXPECT_TRUE(Errors().empty());

  // StartHotfix(true) stops, reloads and starts the hotfix module on the same machine.
  LoadScriptsBundle();
  log_.Clear();
  Host().StartHotfix(true);
  EXPECT_EQ(Printed(), (std::vector<std::string>{"HotfixMain.Stop", "HotfixMain.Start"}));
  EXPECT_EQ(Eval<int>("HotfixMain.starts"), 1) << "a fresh module table";
}

// A machine cannot be closed while a chunk of it is still on the stack. The new machine takes over
// at once, and the old one is kept until its code has returned, so for a while both exist.
TEST_F(LuaHost, ARestartAskedByAScriptFinishesTheScriptOnTheOldMachine) {
  Launch();
  LoadScriptsBundle();
  // Used for comparing addresses only. The new machine is created while the old one still exists,
  // so the two addresses must differ.
  engine::lua::Machine* old = &M();
  Host().SafeDoString("LuaManager.Instance:Restart() stillHere = true");
  EXPECT_NE(&M(), old);
  EXPECT_TRUE(Eval<bool>("stillHere == nil")) << "the rest of the chunk ran on the old machine";
  Step(2);  // the old machine closes once its chunk returned
  EXPECT_EQ(Eval<int>("frames.update"), 2);

  // Also from a coroutine that a runner resumes, which the main thread's stack does not show.
  LoadScriptsBundle();
  Host().StartHotfix(false);
  LoadScriptsBundle();
  // The coroutine yields once first, so the restart comes from a later resume by the runner and
  // not from the chunk that Run executes.
  Run(R"lua(
    local runner = Engine.GameObject('runner'):AddComponent(CoroutineRunner)
    runner:YieldAndCallback(coroutine.create(function()
      coroutine.yield()
      LuaManager.Instance:Restart()
      print('the coroutine went on')
    end), function() print('the callback ran') end)
  )lua");
  old = &M();
  Step(3);
  EXPECT_NE(&M(), old);
  // Checked through the log, because a global set by the old machine could no longer be read after
  // the restart.
  EXPECT_TRUE(log_.Contains("the coroutine went on"));
  EXPECT_TRUE(log_.Contains("the callback ran"));
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(LuaHost, HotfixModuleReplacesHostMethodsUntilItStops) {
  PackScripts({{"Common/Main.lua", "updates = 0 function Update() updates = updates + 1 end"},
               {"Hotfix/HotfixMain.lua", R"lua(
HotfixMain = {}
function HotfixMain.Start()
  hotfix.set("LuaUpdater", "Update", function(self) patched = (patched or 0) + 1 end)
  hotfix.set("Messenger", "MarkAsPermanent", function(eventType) refused = eventType end)
  hotfix.set("CoroutineRunner", "ctor", function(self) built = (built or 0) + 1 end)
end
function HotfixMain.Stop()
  hotfix.clear("LuaUpdater", "Update")
  hotfix.clear("Messenger", "MarkAsPermanent")
  hotfix.clear("CoroutineRunner", "ctor")
end)lua"}});
  Launch();
  Step(2);
  EXPECT_EQ(Eval<int>("patched"), 2) << "the engine's frame calls reach the replacement";
  // LuaUpdater's Update forwards to the script's global, so with the replacement in its place that
  // global is not called and updates stays 0.
  EXPECT_EQ(Eval<int>("updates"), 0);
  Messenger::MarkAsPermanent("Keep");
  EXPECT_EQ(Eval<std::string>("refused"), "Keep");
  EXPECT_TRUE(Messenger::permanentMessages.empty());
  engine::GameObject::Create("runner").AddComponent<CoroutineRunner>();
  EXPECT_EQ(Eval<int>("built"), 1);

  Host().StopHotfix();
  Step(2);
  EXPECT_EQ(Eval<int>("patched"), 2);
  EXPECT_EQ(Eval<int>("updates"), 2);
  Messenger::MarkAsPermanent("Keep");
  EXPECT_EQ(Messenger::permanentMessages, std::vector<std::string>{"Keep"});
  engine::GameObject::Create("runner2").AddComponent<CoroutineRunner>();
  EXPECT_EQ(Eval<int>("built"), 1);
  EXPECT_TRUE(Errors().empty());
}

// The key that decrypts the modules is not the scripts' to read or to replace, neither
// through the binding nor through the hotfix table; a module required after their
// attempts still decrypts under the setting.
TEST_F(LuaHost, ScriptsCanNeitherReadNorReplaceTheModuleKey) {
  PackScripts({{"Later.lua", "later = 'ran'"}});
  LuaManager::Instance()->Startup();
  LoadScriptsBundle();
  EXPECT_TRUE(Eval<bool>("LuaManager.luaKey == nil and LuaManager.Instance.luaKey == nil"));
  for (const char* chunk : {"return hotfix.original('LuaManager', 'luaKey')",
                            "hotfix.set('LuaManager', 'luaKey', function() return 'Sc1ptsOwnKey!' end)"}) {
    // The hotfix table refuses the name outright, for lookup of the original as well as for
    // replacement, so the function in the second chunk is not installed.
    EXPECT_NE(Fails(chunk).find("has no method 'luaKey' with a hotfix slot"), std::string::npos) << chunk;
  }
  Host().SafeDoString("require('Later')");
  EXPECT_EQ(Eval<std::string>("later"), "ran");
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The settings' script key, or a settings error that names the setting: without the key
// no module decrypts, and a host that is started anyway says why its modules do not load.
TEST_F(LuaHost, TheScriptKeyIsTheSettingAndItsAbsenceIsAnError) {
  // columns: the settings, the key, or a part of the error
  struct Row {
    const char* json;
    const char* key;
    const char* error;
  };
  const Row rows[] = {
      {R"({"lua_key": "Ir0nVale#Tank"})", "Ir0nVale#Tank", nullptr},
      {R"({})", nullptr, "settings file host.json: key \"lua_key\" is missing: the Lua modules cannot be decrypted"},
      {R"({"lua_key": ""})", nullptr, "key \"lua_key\" is empty"},
      {R"({"lua_key": null})", nullptr, "key \"lua_key\" is missing"},
      {R"({"lua_key": 13})", nullptr, "\"lua_key\""},
  };
  for (const Row& row : rows) {
    const engine::Settings settings = engine::Settings::FromJson(nlohmann::json::parse(row.json), "host.json");
    try {
      // For a row that expects an error, a key returned without one is compared with a text that
      // no key here has and fails, so a missing exception does not go unnoticed.
      EXPECT_EQ(luahost::ScriptKey(settings), row.key ? row.key : "(an error)") << row.json;
    } catch (const engine::SettingsError& e) {
      ASSERT_NE(row.error, nullptr) << row.json << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(row.error), std::string::npos) << e.what();
    }
  }
  PackScripts({{"Later.lua", "later = 'ran'"}});
  // Startup goes through with an empty key; the error comes only when a module is to be decrypted,
  // and the log line then carries the settings error behind the module's path.
  E().MutableSettings().Set("lua_key", "");
  LuaManager::Instance()->Startup();
  LoadScriptsBundle();
  Host().SafeDoString("require('Later')");
  EXPECT_TRUE(Logged("Decrypt lua script failed : Lua/Later.lua.bytes: settings file"));
  EXPECT_TRUE(Logged("key \"lua_key\" is empty"));
}

TEST_F(LuaHost, TheHostIsReachableFromScriptsAndEveryMethodHasItsSlot) {
  Launch();
  // Each expression must be true.
  const char* checks[] = {
      "LuaManager.commonMainScriptName == 'Common.Main' and LuaManager.gameMainScriptName == 'GameMain'",
      "LuaManager.luaAssetBundleAssetName == 'Lua' and LuaManager.luaScriptsFolder == 'LuaScripts'",
      "LuaManager.Instance == LuaManager.Instance and LuaManager.Instance.AssetBundleName == 'lua.assetbundle'",
      "LuaManager.Instance.HasGameStart == false",
      "select(2, LuaManager.CustomLoader('Some.Module')) == 'Some/Module.lua'",
      "LuaManager.Instance.gameObject:GetComponent(LuaUpdater) ~= nil",
      "MessageName.MN_TEST_MSG == 'TestMsg'",
      "Engine.GameObject('r'):AddComponent(CoroutineRunner) ~= nil",
      "LuaHelper.MakeGenericCallbackType({Engine.Types.Int32}) == Engine.Types['Callback<Int32>']",
  };
  for (const char* check : checks) EXPECT_TRUE(Eval<bool>(check)) << check;
  Run("LuaManager.Instance:SafeDoString('fromScript = 1')");
  EXPECT_EQ(Eval<int>("fromScript"), 1);

  std::vector<std::string> missing;
  // Only names that begin with one of the host's classes count here. Messenger is written without
  // a dot and therefore also matches longer names that start with it.
  for (const std::string& m : engine::hotfix::MissingSlots()) {
    for (const char* cls : {"LuaManager.", "LuaUpdater.", "CoroutineRunner.", "Messenger", "LuaMessenger.", "LuaHelper.",
                            "Delegate.", "ListenerException.", "BroadcastException.", "MessageName."}) {
      if (m.rfind(cls, 0) == 0) missing.push_back(m);
    }
  }
  EXPECT_TRUE(missing.empty()) << missing.front();
}

}  // namespace
