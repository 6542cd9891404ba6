#pragma once
// A Lua machine for tests of bound host classes: run chunks that must succeed or fail,
// read an expression's value. Mixed into a test fixture after the engine fixture, so the
// machine closes before the engine goes: register the classes under test, then Start;
// Stop in the fixture's destructor (ScriptTest does both).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/lua/Machine.h"

namespace testsupport {

class ScriptRunner {
 public:
  void Start() { machine_ = std::make_unique<engine::lua::Machine>(); }
  void Stop() { machine_.reset(); }
  engine::lua::Machine& M() { return *machine_; }

  // Runs a chunk that must succeed.
  void Run(const std::string& code) {
    auto r = machine_->DoString(code);
    ASSERT_TRUE(r.Ok()) << r.error->message << "\n" << r.error->traceback;
  }
  // Runs a chunk that must fail; its message.
  std::string Fails(const std::string& code) {
    auto r = machine_->DoString(code);
    EXPECT_FALSE(r.Ok()) << "the chunk succeeded: " << code;
    return r.Ok() ? std::string() : r.error->message;
  }
  // The value of an expression, converted to T.
  template <class T>
  T Eval(const std::string& expr) {
    Run("__result = " + expr);
    auto v = machine_->GetGlobal<T>("__result");
    EXPECT_TRUE(v.has_value()) << expr;
    return v.value_or(T{});
  }
  // What Lua's tostring makes of an expression's value.
  std::string LuaText(const std::string& expr) { return Eval<std::string>("tostring(" + expr + ")"); }

 private:
  std::unique_ptr<engine::lua::Machine> machine_;
};

}  // namespace testsupport
