#pragma once
// A fresh engine and Lua machine per test, after a library's script classes were
// registered (the engine's own are always there), with the chunk helpers of ScriptRunner.

#include "support/EngineFixture.h"
#include "support/ScriptRunner.h"

namespace testsupport {

class ScriptTest : public EngineTest, public ScriptRunner {
 protected:
  explicit ScriptTest(void (*registerClasses)() = nullptr) {
    if (registerClasses) registerClasses();
    Start();
  }
  ~ScriptTest() override { Stop(); }
  // testing::Test has a Run of its own.
  using ScriptRunner::Run;

  LogCapture log_;
};

}  // namespace testsupport
