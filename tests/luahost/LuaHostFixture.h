#pragma once
// An engine with packed scripts in its package folder, the asset bundle manager ready and
// the bus's state fresh; helpers to pack other scripts, load the scripts' bundle as the
// launch sequence does, start the Lua host and run Lua in its machine (ScriptRunner's
// helpers, in the host's machine).

#include <string>
#include <utility>
#include <vector>

#include "ResourcesFixture.h"
#include "luahost/LuaManager.h"
#include "support/ScriptRunner.h"

namespace testsupport {

class LuaHostTest : public ResourcesTest, public ScriptRunner {
 protected:
  using Modules = std::vector<std::pair<std::string, std::string>>;  // path under Lua/, source

  LuaHostTest();
  ~LuaHostTest() override;
  void SetUp() override { InitializeManager(); }

  // Packs these modules (and nothing else) as the scripts' bundle of the package, and
  // initialises the manager on it.
  void PackScripts(const Modules& modules);
  // Loads the scripts' bundle, resident, and waits for it (its modules are then cached).
  void LoadScriptsBundle();
  // As the launch sequence: the host, the scripts' bundle, OnInit, StartHotfix(false).
  luahost::LuaManager& Launch();

  luahost::LuaManager& Host() { return *luahost::LuaManager::Instance(); }
  // The chunk helpers run in the host's machine.
  engine::lua::Machine& M() override { return *Host().GetLuaEnv(); }
  using ScriptRunner::Run;  // testing::Test has a Run of its own
  // The host log's error messages that contain `text`.
  int CountErrors(std::string_view text) const;
};

}  // namespace testsupport
