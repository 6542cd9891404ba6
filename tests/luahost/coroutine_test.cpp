// CoroutineRunner.YieldAndCallback: what scripts can wait on, and when the callback runs.

#include <gtest/gtest.h>

#include "LuaHostFixture.h"

namespace {

class Runner : public testsupport::LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    Launch();
    // Each tracked wait records the frames between the call and its callback in `after`, under its
    // name. `op` stays pending until a test sets its `done` field, which IsDone reads afresh.
    Run(R"lua(
      runner = Engine.GameObject('runner'):AddComponent(CoroutineRunner)
      after = {}
      function track(name, wait)
        local start = Engine.Time.frameCount
        runner:YieldAndCallback(wait, function() after[name] = Engine.Time.frameCount - start end)
      end
      op = { done = false, IsDone = function(self) return self.done end }
    )lua");
  }
  // Gives -1 while the callback has not run, which keeps that apart from a callback in the same
  // frame (0).
  int FramesFor(const std::string& name) { return Eval<int>("after['" + name + "'] or -1"); }
};

TEST_F(Runner, CallsBackOnceTheWaitIsOver) {
  Run(R"lua(
    track('nothing', nil)
    track('seconds', 0.1)
    track('operation', op)
    track('done field', { isDone = true })
    track('text', 'any other value')
    track('steps', coroutine.create(function()
      coroutine.yield(nil)
      coroutine.yield(0.05)
      coroutine.yield(coroutine.create(function() coroutine.yield() end))
    end))
  )lua");
  Step(3);
  // Three frames have passed with the operation pending, so its callback is due in the fourth.
  Run("op.done = true");
  Step(7);
  // Columns: what was waited on, frames from the call to the callback (a range).
  struct Row {
    const char* name;
    int least, most;
  };
  // The steps add up: one frame for nil, about three for 0.05 seconds (0.1 takes six or seven),
  // one for the nested coroutine, so five at the least. A wait that is already done calls back
  // before the frame count moves.
  const Row rows[] = {
      {"nothing", 1, 1},  {"seconds", 6, 7}, {"operation", 4, 4}, {"done field", 0, 0},
      {"text", 1, 1},     {"steps", 5, 7},
  };
  for (const Row& row : rows) {
    const int frames = FramesFor(row.name);
    EXPECT_GE(frames, row.least) << row.name;
    EXPECT_LE(frames, row.most) << row.name;
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Runner, AFailingCoroutineIsLoggedAndEndsTheWaitWithoutTheCallback) {
  Run(R"lua(
    track('failing', coroutine.create(function() coroutine.yield() error('step failed') end))
    track('inner', coroutine.create(function() coroutine.yield(coroutine.create(function() error('inner failed') end)) reached = true end))
    runner:YieldAndCallback(nil, function() error('callback failed') end)
  )lua");
  Step(4);
  EXPECT_EQ(FramesFor("failing"), -1);
  EXPECT_EQ(FramesFor("inner"), -1);
  EXPECT_FALSE(Eval<bool>("reached == true")) << "the outer coroutine stops with the inner one";
  // One error for each tracked or direct call: the inner failure is logged once, not again for the
  // coroutine waiting on it.
  EXPECT_EQ(CountErrors("Lua exception : "), 3);
  EXPECT_EQ(CountErrors("step failed\n stack traceback:"), 1);
  EXPECT_EQ(CountErrors("inner failed"), 1);
  EXPECT_EQ(CountErrors("callback failed"), 1);
}

TEST_F(Runner, TheWaitEndsWithItsComponent) {
  Run("track('gone', 0.05) Engine.Object.Destroy(runner.gameObject)");
  // Ten frames are well past the 0.05 seconds, so a wait that outlived its component would have
  // called back by now.
  Step(10);
  EXPECT_EQ(FramesFor("gone"), -1);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
