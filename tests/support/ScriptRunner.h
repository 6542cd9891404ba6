#pragma once
// The one set of chunk helpers for tests that run Lua: run chunks that must succeed or
// fail, read an expression's value. They run in M(): a machine of the runner's own
// (Start, Stop), or the one a fixture names by overriding M() (the Lua host's machine in
// LuaHostTest). Mixed into a test fixture after the engine fixture, so the machine
// closes before the engine goes: register the classes under test, then Start; Stop in
// the fixture's destructor. ScriptTest (ScriptFixture.h) does both.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/lua/Machine.h"

namespace testsupport {

class ScriptRunner {
 public:
  virtual ~ScriptRunner() = default;

  void Start() { machine_ = std::make_unique<engine::lua::Machine>(); }
  void Stop() { machine_.reset(); }
  // The machine the helpers run in.
  virtual engine::lua::Machine& M() { return *machine_; }

  // Runs a chunk that must succeed.
  void Run(const std::string& code) {
    auto r = M().DoString(code);
    ASSERT_TRUE(r.Ok()) << r.error->message << "\n" << r.error->traceback;
  }
  // Runs a chunk that must fail; its message.
  std::string Fails(const std::string& code) {
    auto r = M().DoString(code);
    EXPECT_FALSE(r.Ok()) << "the chunk succeeded: " << code;
    return r.Ok() ? std::string() : r.error->message;
  }
  // The value of an expression, converted to T; nothing when it is nil (or not a T).
  template <class T>
  std::optional<T> Maybe(const std::string& expr) {
    Run("__result = " + expr);
    return M().GetGlobal<T>("__result");
  }
  // The value of an expression, which must not be nil, converted to T.
  template <class T>
  T Eval(const std::string& expr) {
    std::optional<T> v = Maybe<T>(expr);
    EXPECT_TRUE(v.has_value()) << expr;
    return v.value_or(T{});
  }
  // What Lua's tostring makes of an expression's value.
  std::string LuaText(const std::string& expr) { return Eval<std::string>("tostring(" + expr + ")"); }

 private:
  std::unique_ptr<engine::lua::Machine> machine_;
};

}  // namespace testsupport
