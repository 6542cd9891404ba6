#pragma once
// An engine with packed scripts in its package folder, the asset bundle manager ready and
// the bus's state fresh; helpers to pack other scripts, load the scripts' bundle as the
// launch sequence does, start the Lua host and run Lua in its machine.

#include <string>
#include <utility>
#include <vector>

#include "ResourcesFixture.h"
#include "luahost/LuaManager.h"

namespace testsupport {

class LuaHostTest : public ResourcesTest {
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
  LuaManager& Launch();

  LuaManager& Host() { return *LuaManager::Instance(); }
  engine::lua::Machine& Machine() { return *Host().GetLuaEnv(); }
  // Runs a chunk in the host's machine that must succeed.
  void Run(const std::string& code);
  template <class T>
  T Eval(const std::string& expr) {
    Run("__result = " + expr);
    auto v = Machine().GetGlobal<T>("__result");
    EXPECT_TRUE(v.has_value()) << expr;
    return v.value_or(T{});
  }
  // The host log's error messages that contain `text`.
  int CountErrors(std::string_view text) const;
};

}  // namespace testsupport
