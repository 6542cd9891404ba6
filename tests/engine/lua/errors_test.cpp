// Failures crossing the boundary both ways, with the Lua traceback kept.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "LuaFixture.h"
#include "engine/scene/GameObject.h"

using testclasses::Turret;

namespace {

class Errors : public testsupport::LuaTest {
 protected:
  Turret& turret_ = []() -> Turret& { return engine::GameObject::Create("gun").AddComponent<Turret>(); }();
  void SetUp() override { M().SetGlobal<Turret*>("t", &turret_); }
};

TEST_F(Errors, LuaErrorInsideAHostCallableBecomesAHostFailureWithTraceback) {
  Run(R"lua(
    function Explode(n)
      local function deeper() error("exploded at " .. n) end
      deeper()
    end
  )lua");
  auto explode = M().Global<void(int)>("Explode");
  try {
    explode(7);
    FAIL() << "no failure";
  } catch (const engine::lua::ScriptError& e) {
    EXPECT_EQ(e.Message(), "[string \"chunk\"]:3: exploded at 7");
    EXPECT_NE(e.Traceback().find("in local 'deeper'"), std::string::npos) << e.Traceback();
    EXPECT_NE(e.Traceback().find("in function 'Explode'"), std::string::npos) << e.Traceback();
  }
  // Callbacks handed to a host method fail the same way, inside the host's call.
  Run("t:SetHandler(function(text) error('handler: ' .. text) end)");
  try {
    turret_.RunHandler("x");
    FAIL() << "no failure";
  } catch (const engine::lua::ScriptError& e) {
    EXPECT_NE(e.Message().find("handler: x"), std::string::npos);
  }
}

TEST_F(Errors, CppExceptionInABoundMethodBecomesALuaError) {
  std::string e = Fails("local ok, err = pcall(t.Throw, t, 'overheated'); error(err, 0)");
  EXPECT_NE(e.find("Turret.Throw: overheated"), std::string::npos) << e;
  auto r = M().DoString("function Call() t:Throw('jam') end\nCall()", "chunk");
  ASSERT_FALSE(r.Ok());
  EXPECT_NE(r.error->message.find("[string \"chunk\"]:1: Turret.Throw: jam"), std::string::npos) << r.error->message;
  EXPECT_NE(r.error->traceback.find("in function 'Call'"), std::string::npos) << r.error->traceback;
}

TEST_F(Errors, ALuaErrorCrossingHostCodeKeepsItsInnerTraceback) {
  // Lua -> host method -> Lua callback that fails -> back out through the host method.
  std::string e = Fails(R"lua(
    t:CallBack(function(v)
      local function inner() error("inner " .. v) end
      inner()
    end, 5)
  )lua");
  EXPECT_NE(e.find("Turret.CallBack: [string \"chunk\"]:3: inner 5"), std::string::npos) << e;
  EXPECT_NE(e.find("in local 'inner'"), std::string::npos) << e;
  // And a callback that succeeds is an ordinary host callable.
  EXPECT_EQ(Eval<int>("t:CallBack(function(v) return v * 3 end, 5)"), 15);
}

TEST_F(Errors, RunningOutOfMemoryEndsTheProcessInsteadOfUnwindingHostFrames) {
  // A Lua memory error would be raised by longjmp from inside whatever allocated, host
  // conversions included; the machine treats it as fatal instead. The child process
  // gets 64 MB of address space more than it uses, and asks for 256 MB. (Under the
  // sanitizers their own allocator may report the failure first.)
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto limitAndAllocate = [this] {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
    rlimit r{limit, limit};
    setrlimit(RLIMIT_AS, &r);
    (void)M().DoString("local ok = pcall(string.rep, 'x', 1 << 28)");
  };
  EXPECT_DEATH(limitAndAllocate(), "out of memory|failed to allocate|exceeds maximum");
}

TEST_F(Errors, BadSelfAndMissingArgumentsNameTheMember) {
  // Columns: chunk, text of the error.
  const std::pair<const char*, const char*> cases[] = {
      {"t.Fire(nil, 1)", "bad self to 'Turret.Fire' (Turret expected, got nil)"},
      {"t.Fire(Engine.Vector3.zero, 1)", "bad self to 'Turret.Fire' (Turret expected, got Engine.Vector3)"},
      {"t:Fire()", "bad argument #1 to 'Turret.Fire' (Int32 expected, got no value)"},
      {"Engine.GameObject.Find(3, 4, {})", ""},
      {"Engine.Transform()", "Engine.Transform cannot be constructed from scripts"},
  };
  for (auto [chunk, text] : cases) {
    if (*text == 0) {
      Run(chunk);  // extra arguments are ignored, as Lua does
    } else {
      std::string e = Fails(chunk);
      EXPECT_NE(e.find(text), std::string::npos) << chunk << " -> " << e;
    }
  }
}

}  // namespace
