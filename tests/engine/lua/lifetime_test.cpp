// Who holds what: Lua functions held by the host, host objects held by scripts, and what
// is left when the machine closes.

#include <gtest/gtest.h>

#include <thread>

#include "LuaFixture.h"
#include "engine/scene/GameObject.h"

using testclasses::Inventory;
using testclasses::Turret;

namespace {

class Lifetime : public testsupport::LuaTest {
 protected:
  Turret& turret_ = []() -> Turret& { return engine::GameObject::Create("gun").AddComponent<Turret>(); }();
  void SetUp() override { M().SetGlobal<Turret*>("t", &turret_); }
};

TEST_F(Lifetime, CallbacksAreReleasedWhenTheHostDropsThem) {
  size_t before = M().HeldFunctionCount();
  Run(R"lua(
    t:SetHandler(function(text) end)
    t.onFire:Add(function(n) end)
  )lua");
  EXPECT_EQ(M().HeldFunctionCount(), before + 2);
  std::vector<std::string> held = M().HeldFunctions();
  EXPECT_NE(std::find(held.begin(), held.end(), "[string \"chunk\"]:2"), held.end());
  EXPECT_NE(std::find(held.begin(), held.end(), "[string \"chunk\"]:3"), held.end());
  turret_.handler = nullptr;
  turret_.onFire.Clear();
  EXPECT_EQ(M().HeldFunctionCount(), before);
  // Destroying the owner releases its listeners too.
  Run("t.onFire:Add(function() end)");
  EXPECT_EQ(M().HeldFunctionCount(), before + 1);
  engine::Object::DestroyImmediate(&turret_.GetGameObject());
  EXPECT_EQ(M().HeldFunctionCount(), before);
}

TEST_F(Lifetime, FunctionsStillHeldAtCloseBecomeInert) {
  Run(R"lua(
    t:SetHandler(function(text) end)
    function Answer() return 42 end
  )lua");
  auto answer = M().Global<int()>("Answer");
  EXPECT_EQ(answer(), 42);
  Stop();  // the host still holds both functions
  auto r = answer.TryCall();
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.error->message, "the Lua machine that owned this function was closed");
  EXPECT_THROW(turret_.RunHandler("late"), engine::lua::ScriptError);
  turret_.handler = nullptr;  // dropping them later is harmless
}

TEST_F(Lifetime, ListenersOfAClosedMachineStaySilent) {
  Run("t.onFire:Add(function(n) error('never') end)");
  Stop();
  log_.Clear();
  turret_.Fire(1);
  EXPECT_TRUE(log_.Messages(engine::LogType::Error).empty());
  turret_.onFire.Clear();
}

TEST_F(Lifetime, TheTickReleasesHostObjectsTheScriptsDropped) {
  int before = Inventory::live;
  Run("local dropped = Inventory(2); kept = Inventory(3)");
  EXPECT_EQ(Inventory::live, before + 2);
  Run("collectgarbage()");
  // Collected, but host objects are released at the tick, never inside the collector.
  EXPECT_EQ(Inventory::live, before + 2);
  EXPECT_EQ(M().PendingReleases(), 1u);
  M().Tick();
  EXPECT_EQ(Inventory::live, before + 1);
  Stop();
  EXPECT_EQ(Inventory::live, before);
}

TEST_F(Lifetime, AFunctionDroppedOnAnotherThreadIsReleasedAtTheTick) {
  Run("function Job() end");
  size_t before = M().HeldFunctionCount();
  auto job = std::make_unique<engine::lua::Callable<void()>>(M().Global<void()>("Job"));
  EXPECT_EQ(M().HeldFunctionCount(), before + 1);
  std::thread([&] { job.reset(); }).join();
  EXPECT_EQ(M().HeldFunctionCount(), before);
  M().Tick();
  Run("function Job() end");  // the registry slot is usable again
}

TEST_F(Lifetime, ObjectsSeenFromLuaOutliveNothing) {
  // An engine object destroyed by the host while Lua holds it: Lua's value turns stale,
  // the host frees the object all the same.
  size_t objects = engine::Object::LiveCount();
  Run("go = Engine.GameObject('temp'); tr = go.transform");
  EXPECT_EQ(engine::Object::LiveCount(), objects + 2);
  Run("Engine.Object.Destroy(go)");
  Step();
  EXPECT_EQ(engine::Object::LiveCount(), objects);
  EXPECT_NE(Fails("return tr.position").find("Transform was destroyed"), std::string::npos);
}

}  // namespace
