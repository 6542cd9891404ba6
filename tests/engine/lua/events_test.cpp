// Events as scripts see them: obj.onX:Add(fn) / obj.onX:Remove(fn) by function identity,
// changes during a raise, failing listeners.

#include <gtest/gtest.h>

#include "LuaFixture.h"
#include "engine/scene/GameObject.h"

using testclasses::Turret;

namespace {

// Each test gets its own turret, created while the fixture is constructed because a reference
// member must be bound then; SetUp runs afterwards and publishes its address to scripts as the
// global t.
class Events : public testsupport::LuaTest {
 protected:
  Turret& turret_ = []() -> Turret& { return engine::GameObject::Create("gun").AddComponent<Turret>(); }();
  void SetUp() override { M().SetGlobal<Turret*>("t", &turret_); }
};

TEST_F(Events, ListenersAreAddedAndRemovedByFunctionIdentity) {
  Run(R"lua(
    got = {}
    function a(n) got[#got + 1] = "a" .. n end
    function b(n) got[#got + 1] = "b" .. n end
    t.onFire:Add(a)
    t.onFire:Add(b)
    t.onFire:Add(a)
  )lua");
  // Adding the same function twice keeps two registrations, so a counts double here.
  EXPECT_EQ(turret_.onFire.Count(), 3u);
  turret_.Fire(1);
  // Remove takes out one registration, the earliest: a, b, a becomes b, a, which the next raise
  // shows as "b2,a2". A fresh closure matches nothing, so Remove returns false.
  Run(R"lua(
    assert(table.concat(got, ",") == "a1,b1,a1", table.concat(got, ","))
    assert(t.onFire:Remove(a) and t.onFire.Count == 2)
    assert(not t.onFire:Remove(function() end))
    got = {}
  )lua");
  turret_.Fire(2);
  Run(R"lua(assert(table.concat(got, ",") == "b2,a2", table.concat(got, ",")))lua");
}

TEST_F(Events, AddingAndRemovingDuringARaise) {
  Run(R"lua(
    got = {}
    function late(n) got[#got + 1] = "late" .. n end
    function second(n) got[#got + 1] = "second" .. n end
    function first(n)
      got[#got + 1] = "first" .. n
      t.onFire:Add(late)        -- heard from the next raise on
      t.onFire:Remove(second)   -- removed before its turn: not called
      t.onFire:Remove(first)
    end
    t.onFire:Add(first)
    t.onFire:Add(second)
  )lua");
  // The first raise calls only first, which leaves late as the sole listener; the second raise
  // therefore adds just "late2".
  turret_.Fire(1);
  turret_.Fire(2);
  Run(R"lua(assert(table.concat(got, ",") == "first1,late2", table.concat(got, ",")))lua");
}

TEST_F(Events, ArgumentsArriveAsScriptValues) {
  Run(R"lua(
    t.onReport:Add(function(sender, text) reported = {sender, text} end)
  )lua");
  turret_.onReport.Raise(turret_, std::string("jammed"));
  Run("assert(reported[1] == t and reported[2] == 'jammed')");
}

TEST_F(Events, AFailingListenerIsLoggedAndTheOthersStillRun) {
  Run(R"lua(
    t.onFire:Add(function() error("listener broke") end)
    t.onFire:Add(function(n) after = n end)
  )lua");
  // The failing listener is registered first, so after can only be 4 if the raise carries on past
  // the error.
  turret_.Fire(4);
  Run("assert(after == 4)");
  EXPECT_TRUE(log_.Contains("Lua exception : [string \"chunk\"]:2: listener broke\n stack traceback:"));
  EXPECT_NE(Fails("t.onFire:Add(3)").find("bad argument #1 to 'Add' (Function expected, got integer)"), std::string::npos);
}

}  // namespace
