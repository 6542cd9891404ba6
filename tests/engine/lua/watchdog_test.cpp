// Scripts cannot hang the host or eat its memory: a call into Lua that runs past the
// limit ends with a Lua error, and a heap past its budget ends the call and the run.

#include <gtest/gtest.h>

#include <chrono>

#include "LuaFixture.h"
#include "engine/lua/Watchdog.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLimit = 0.2;

// Seconds on the wall clock, for scripts that must spin for a given time however loaded
// the machine is (os.clock counts processor time, which a loaded machine hands out
// slowly, while the watchdog's limit is wall-clock time).
int WallClock(lua_State* L) {
  lua_pushnumber(L, std::chrono::duration<double>(Clock::now().time_since_epoch()).count());
  return 1;
}

class Watchdog : public testsupport::LuaTest {
 protected:
  Watchdog() { engine::lua::WatchLuaCalls(kLimit); }
  ~Watchdog() override { engine::lua::WatchLuaCalls(0); }

  // Runs a chunk that the watchdog must end; its message, and how long it ran.
  std::string Stopped(const std::string& code, double* seconds = nullptr) {
    const Clock::time_point start = Clock::now();
    auto r = M().DoString(code);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    if (seconds) *seconds = took;
    EXPECT_FALSE(r.Ok()) << code;
    return r.Ok() ? std::string() : r.error->message + "\n" + r.error->traceback;
  }
};

TEST_F(Watchdog, EndlessLoopsEndWithAnErrorAndTheMachineGoesOn) {
  // columns: a call that never returns on its own
  std::vector<std::string> loops = {
      "local t = 0 while true do t = {t} end",                                   // allocates
      "while true do pcall(function() local t = {} while true do t = {} end end) end",  // catches the error
      "coroutine.wrap(function() local t while true do t = {} end end)()",
      "local co = coroutine.create(function() local t while true do t = {} end end)\n"
      "local ok, e = coroutine.resume(co) error(e, 0)",
  };
#if !defined(__SANITIZE_THREAD__)
  // A loop that calls nothing at all: the signal waits for an intercepted call under
  // the thread sanitizer.
  loops.push_back("while true do end");
  loops.push_back("coroutine.wrap(function() while true do end end)()");
#endif
  for (const std::string& code : loops) {
    double took = 0;
    std::string e = Stopped(code, &took);
    EXPECT_NE(e.find("the script ran for more than 0.2 s without returning to the host"), std::string::npos) << code << "\n" << e;
    EXPECT_NE(e.find("stack traceback"), std::string::npos) << e;
    EXPECT_GE(took, kLimit) << code;
    EXPECT_LT(took, 5.0) << code;
    EXPECT_EQ(Eval<int>("1 + 1"), 2) << "the next call runs as usual";
  }
}

TEST_F(Watchdog, ShortCallsAreNeverStoppedHoweverManyThereAre) {
  // Each call spins for 0.05 s under a limit of 1 s, which leaves a loaded machine room
  // to hold a call up; together they run past the limit.
  engine::lua::WatchLuaCalls(1.0);
  lua_pushcfunction(M().State(), WallClock);
  lua_setglobal(M().State(), "wallclock");
  Run("function Spin() local t = wallclock() + 0.05 while wallclock() < t do end end");
  auto spin = M().Global<void()>("Spin");
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(spin.TryCall().Ok()) << i;
  // A coroutine that yields and is resumed later by the host is a new call each time.
  Run("co = coroutine.wrap(function() while true do Spin() coroutine.yield() end end)");
  for (int i = 0; i < 25; ++i) Run("co()");
}

TEST_F(Watchdog, AHeapPastItsBudgetEndsTheCallAndTheRun) {
  engine::lua::WatchLuaCalls(30);  // the budget ends these calls, however slow the build
  M().SetHeapBudget(size_t(8) << 20);
  std::string e = Stopped("local t = {} for i = 1, 1e8 do t[i] = string.rep('x', 64) .. i end");
  EXPECT_NE(e.find("the Lua heap passed its budget of 8 MB (setting \"lua_heap_budget_mb\")"), std::string::npos) << e;
  EXPECT_TRUE(E().QuitRequested());
  EXPECT_EQ(E().ExitCode(), 3);
  EXPECT_NE(E().QuitReason().find("budget of 8 MB"), std::string::npos);
  M().FullCollect();
  EXPECT_LT(M().HeapUsed(), size_t(8) << 20) << "what the stopped call made is garbage";
}

TEST_F(Watchdog, ACatchingScriptIsStoppedAndOneHugeRequestStopsTheProcess) {
  engine::lua::WatchLuaCalls(30);
  M().SetHeapBudget(size_t(8) << 20);
  std::string e = Stopped("keep = {} while true do pcall(function() for i = 1, 1e8 do keep[#keep + 1] = string.rep('x', 64) .. i end end) end");
  EXPECT_NE(e.find("the Lua heap passed its budget of 8 MB"), std::string::npos) << "the error climbed out of the pcall: " << e;
  // A single request far past the budget never gets the memory.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(M().DoString("local s = string.rep('x', 64 * 1024 * 1024)"), testing::ExitedWithCode(3),
              "went on allocating past its heap budget of 8 MB");
}

}  // namespace
