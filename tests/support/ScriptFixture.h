#pragma once
// A fresh engine and Lua machine per test, after a library's script classes were
// registered (the engine's own are always there); helpers that run chunks and read
// their results.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/lua/Machine.h"
#include "support/EngineFixture.h"

namespace testsupport {

class ScriptTest : public EngineTest {
 protected:
  explicit ScriptTest(void (*registerClasses)() = nullptr) {
    if (registerClasses) registerClasses();
    lua_ = std::make_unique<engine::lua::Machine>();
  }
  ~ScriptTest() override { lua_.reset(); }

  engine::lua::Machine& M() { return *lua_; }
  // Runs a chunk that must succeed.
  void Run(const std::string& code) {
    auto r = lua_->DoString(code);
    ASSERT_TRUE(r.Ok()) << r.error->message << "\n" << r.error->traceback;
  }
  // Runs a chunk that must fail; its message.
  std::string Fails(const std::string& code) {
    auto r = lua_->DoString(code);
    EXPECT_FALSE(r.Ok()) << "the chunk succeeded: " << code;
    return r.Ok() ? std::string() : r.error->message;
  }
  template <class T>
  T Eval(const std::string& expr) {
    Run("__result = " + expr);
    auto v = lua_->GetGlobal<T>("__result");
    EXPECT_TRUE(v.has_value()) << expr;
    return v.value_or(T{});
  }

  LogCapture log_;
  std::unique_ptr<engine::lua::Machine> lua_;
};

}  // namespace testsupport
