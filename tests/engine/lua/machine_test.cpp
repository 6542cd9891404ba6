// The machine: module loaders and chunk names, running chunks, globals as host callables,
// print and warn to the engine log, coroutines calling host methods.

#include <gtest/gtest.h>

#include "LuaFixture.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"

namespace {

class Machine : public testsupport::LuaTest {};

// A loader gets each module name that require has not resolved yet. It returns source text to
// claim the name, or nullopt to pass, and a name that no loader claims ends in the "not found"
// error checked at the end.
TEST_F(Machine, LoaderGetsTheModuleNameAndMayRenameTheChunk) {
  std::vector<std::string> asked;
  M().AddLoader([&](const std::string& module, std::string& chunkName) -> std::optional<std::string> {
    asked.push_back(module);
    if (module == "Common.Main") {
      // Error positions carry this name instead of the dotted module name. Boom stands on the
      // second line of the source, so its error starts with "Common/Main.lua:2:".
      chunkName = "Common/Main.lua";
      return std::string("local M = {}\nfunction M.Boom() error('boom') end\nreturn M");
    }
    return std::nullopt;
  });
  Run("main = require('Common.Main')");
  Run("assert(require('Common.Main') == main)");  // a second require does not ask again
  // This check has to stay above require('Nope'), which would add a second name to the list.
  EXPECT_EQ(asked, std::vector<std::string>{"Common.Main"});
  EXPECT_NE(Fails("main.Boom()").find("Common/Main.lua:2: boom"), std::string::npos);
  std::string missing = Fails("require('Nope')");
  EXPECT_NE(missing.find("module 'Nope' not found"), std::string::npos) << missing;
  EXPECT_NE(missing.find("no host module 'Nope'"), std::string::npos) << missing;
}

TEST_F(Machine, ABrokenModuleIsALoadErrorNamingIt) {
  // This loader claims every name with text that cannot be parsed, so the failure comes from
  // compiling the module and not from running it.
  M().AddLoader([](const std::string&, std::string&) -> std::optional<std::string> { return std::string("return +"); });
  std::string e = Fails("require('Broken')");
  EXPECT_NE(e.find("error loading module 'Broken' from host loader"), std::string::npos) << e;
}

TEST_F(Machine, ChunkFailuresComeBackWithMessageAndTraceback) {
  auto r = M().DoString("local function inner() error('bad thing') end\ninner()", "chunk");
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.error->message, "[string \"chunk\"]:1: bad thing");
  EXPECT_NE(r.error->traceback.find("stack traceback:"), std::string::npos);
  EXPECT_NE(r.error->traceback.find("in local 'inner'"), std::string::npos) << r.error->traceback;
  auto syntax = M().DoString("x = = 1", "chunk");
  ASSERT_FALSE(syntax.Ok());
  EXPECT_NE(syntax.error->message.find("unexpected symbol"), std::string::npos);
  // A table without __tostring has no text of its own, so the message names the type of the error
  // object instead.
  auto table = M().DoString("error({code = 3})", "chunk");
  ASSERT_FALSE(table.Ok());
  EXPECT_EQ(table.error->message, "(error object is a table value)");
}

TEST_F(Machine, GlobalsBecomeTypedCallablesAndAbsentOnesAreEmpty) {
  Run(R"lua(
    total = 0
    function Update(dt, unscaled) total = total + dt + unscaled end
    function Sum(a, b) return a + b end
    NotAFunction = 3
  )lua");
  auto update = M().Global<void(float, float)>("Update");
  ASSERT_TRUE(update);
  // 0.5 and 0.25 are exact in binary, so the total is 0.75 even after the floats widen to Lua's
  // doubles.
  update(0.5f, 0.25f);
  EXPECT_DOUBLE_EQ(*M().GetGlobal<double>("total"), 0.75);
  EXPECT_EQ(M().Global<int(int, int)>("Sum")(2, 3), 5);
  // A missing name and a global that is not a function both give an empty callable, so one test
  // before the call covers both cases.
  EXPECT_FALSE(M().Global<void()>("FixedUpdate"));
  EXPECT_FALSE(M().Global<void()>("NotAFunction"));
  auto bad = M().Global<int(int, int)>("Sum").TryCall(1, 0);
  EXPECT_TRUE(bad.Ok());
  Run("function Sum(a, b) return 'text' end");
  // The function is fetched again after its redefinition, so this call reaches the new one. The
  // Lua code itself succeeds; it is the conversion of 'text' to int that fails, and TryCall hands
  // that back as an error.
  auto wrong = M().Global<int(int, int)>("Sum").TryCall(1, 2);
  ASSERT_FALSE(wrong.Ok());
  EXPECT_EQ(wrong.error->message, "bad result: Int32 expected, got string");
}

TEST_F(Machine, PrintAndWarnGoToTheEngineLog) {
  Run("print('hello', 3, nil, true, Engine.Vector3(1, 0, 0))");
  EXPECT_EQ(log_.Messages(engine::LogType::Log).back(), "hello\t3\tnil\ttrue\t(1.00, 0.00, 0.00)");
  // '@on' is a control message that switches warnings on and is not logged itself. The pieces of a
  // warning are joined with nothing between them, unlike the tabs of print, so the space has to be
  // part of 'careful '.
  Run("warn('@on'); warn('careful ', 'now')");
  EXPECT_EQ(log_.Messages(engine::LogType::Warning).back(), "careful now");
}

class LateClass {
  SCRIPT_CLASS(LateClass)

 public:
  static int Answer() { return 42; }
};
void LateClass::Bind(engine::reflect::ClassBuilder<LateClass>& c) { c.Static("Answer", &LateClass::Answer); }

TEST_F(Machine, ClassesRegisteredLaterAppearAtTheNextTick) {
  // The failing read must come before Register, since it shows that the machine started without
  // this global.
  EXPECT_NE(Fails("return LateClass.Answer()").find("attempt to index a nil value (global 'LateClass')"), std::string::npos);
  engine::reflect::Register<LateClass>();
  M().Tick();
  EXPECT_EQ(Eval<int>("LateClass.Answer()"), 42);
}

TEST_F(Machine, CoroutinesCallHostMethods) {
  engine::GameObject& go = engine::GameObject::Create("co");
  M().SetGlobal<engine::GameObject*>("go", &go);
  // The coroutine sets a property in its first part and calls a method in its second. It is kept
  // in the global co because its two halves run under separate calls from the host.
  Run(R"lua(
    co = coroutine.wrap(function()
      go.name = "first"
      coroutine.yield()
      go:SetActive(false)
    end)
    co()
  )lua");
  EXPECT_EQ(go.Name(), "first");
  EXPECT_TRUE(go.ActiveSelf());
  Run("co()");
  EXPECT_FALSE(go.ActiveSelf());
}

}  // namespace
