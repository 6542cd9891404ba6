/*
 * Brings the script host up for a test and takes it down again. The constructor sets the key and
 * clears the bus before any script can run; a test may then repack the scripts, and Launch starts
 * the host on whatever package is mapped.
 */
#include "LuaHostFixture.h"

#include "app/ScriptClasses.h"
#include "luahost/LuaMessenger.h"
#include "luahost/Messenger.h"
#include "support/StepUntil.h"

using luahost::LuaManager;
using luahost::LuaMessenger;
using luahost::Messenger;

namespace testsupport {

LuaHostTest::LuaHostTest() {
  E().MutableSettings().Set("lua_key", kKey);
  Messenger::ResetState();
  LuaMessenger::ResetState();
  // The host's machines see what the app's do.
  app::UseScriptClasses();
}

LuaHostTest::~LuaHostTest() {
  // The host goes with the engine; the bus's process-wide state is reset for the next test.
  engine_.reset();
  Messenger::ResetState();
  LuaMessenger::ResetState();
}

void LuaHostTest::PackScripts(const Modules& modules) {
  std::vector<std::pair<std::string, std::string>> assets;
  for (const auto& [path, source] : modules) assets.emplace_back("Lua/" + path, source);
  // Static, so the number keeps rising across tests in one process and each call names a new
  // content folder: scripts1, scripts2.
  static int packed = 0;
  Pack(MakeContent("scripts" + std::to_string(++packed), assets), dir_ / "package");
  InitializeManager();  // the new mapping
}

void LuaHostTest::LoadScriptsBundle() {
  const std::string& bundle = Host().AssetBundleName();
  Manager().SetAssetBundleResident(bundle, true);
  AssetBundles::BaseAssetBundleAsyncLoader* loader = Manager().LoadAssetBundleAsync(bundle);
  ASSERT_TRUE(Await(*loader));
  loader->Dispose();
}

LuaManager& LuaHostTest::Launch() {
  LuaManager::Instance()->Startup();
  // Must precede OnInit: modules are read from the bundle's cached assets.
  LoadScriptsBundle();
  Host().OnInit();
  Host().StartHotfix(false);
  return Host();
}

int LuaHostTest::CountErrors(std::string_view text) const {
  int n = 0;
  // Adds one per matching message, however often the text occurs in it.
  for (const std::string& m : Errors()) n += m.find(text) != std::string::npos;
  return n;
}

}  // namespace testsupport
