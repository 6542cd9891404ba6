// Hotfix slots: replacing instance methods, statics and constructors from Lua, restoring
// them, calling the original body, recursion, failures, out parameters and overloads.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "LuaFixture.h"
#include "engine/hotfix/Slots.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

using testclasses::Inventory;
using testclasses::Turret;

namespace {

// Tests that need a turret call AddTurret themselves. It publishes the new turret as the script
// global t, so a second call in one test would point t at the newer one.
class Hotfix : public testsupport::LuaTest {
 protected:
  Turret& AddTurret() {
    engine::GameObject& go = engine::GameObject::Create("gun");
    Turret& t = go.AddComponent<Turret>();
    M().SetGlobal<Turret*>("t", &t);
    return t;
  }
};

TEST_F(Hotfix, InstanceMethodIsReplacedForHostCallersAndRestored) {
  Turret& t = AddTurret();
  Run(R"lua(
    hotfix.set("Turret", "Fire", function(self, shots)
      assert(self == t)
      return shots * 100
    end)
  )lua");
  // The replacement gets the turret as self and 2 as shots, hence 200. Fire's own body adds to
  // fired and returns the running total, so fired staying at 0 shows that the body was skipped.
  EXPECT_EQ(t.Fire(2), 200);  // the host's own call goes through the slot
  EXPECT_EQ(t.fired, 0);      // the original body did not run
  EXPECT_EQ(Eval<int>("t:Fire(3)"), 300);
  Run(R"lua(hotfix.clear("Turret", "Fire"))lua");
  EXPECT_EQ(t.Fire(2), 2);
  EXPECT_EQ(t.fired, 2);
}

TEST_F(Hotfix, StaticMethodIsReplaced) {
  Run(R"lua(hotfix.set("Turret", "Twice", function(v) return v + 1 end))lua");
  EXPECT_EQ(Turret::Twice(5), 6);
  EXPECT_EQ(Eval<int>("Turret.Twice(5)"), 6);
  Run(R"lua(hotfix.clear("Turret", "Twice"))lua");
  EXPECT_EQ(Turret::Twice(5), 10);
}

// Under the name "ctor" a replacement stands in for the constructor body only. Members are already
// initialised when it runs, so it can call methods such as Add on self.
TEST_F(Hotfix, ConstructorReplacementRunsOnTheNewObjectInsteadOfTheBody) {
  Run(R"lua(
    made = {}
    hotfix.set("Inventory", "ctor", function(self, capacity)
      made[#made + 1] = capacity or "none"
      self:Add("spare")
    end)
  )lua");
  int before = Inventory::live;
  auto inv = std::make_shared<Inventory>(3);
  EXPECT_EQ(Inventory::live, before);  // the body (which counts) did not run
  EXPECT_EQ(inv->capacity, 3);         // the initialisers did
  EXPECT_EQ(inv->items, std::vector<std::string>{"spare"});
  // Constructing from a script goes through the same slot. With no argument capacity is nil, so
  // the second entry in made is "none".
  Run(R"lua(
    local made2 = Inventory()
    assert(made[1] == 3 and made[2] == "none", tostring(made[1]))
    assert(made2.items[0] == "spare")
    hotfix.clear("Inventory", "ctor")
  )lua");
  // The counter is read again after inv is gone, so that whatever its destruction does to live
  // stays out of the comparison. The cleared slot then lets the body count plain, giving now + 1.
  inv.reset();
  int now = Inventory::live;
  auto plain = std::make_shared<Inventory>();
  EXPECT_EQ(Inventory::live, now + 1);
  // Engine objects: the constructor replacement sees the object being created.
  Run(R"lua(
    hotfix.set("Engine.GameObject", "ctor", function(self, name) seenName = name end)
    local go = Engine.GameObject("built")
    assert(seenName == "built" and go.name == "built" and go.transform)
  )lua");
  // A constructor cannot be run again through hotfix.original; asking for it raises an error.
  EXPECT_NE(Fails(R"lua(hotfix.original("Engine.GameObject", "ctor"))lua").find("has no original to call"), std::string::npos);
}

TEST_F(Hotfix, OriginalRunsTheBodyWithoutUnpatchingAndWithoutRecursion) {
  Turret& t = AddTurret();
  Run(R"lua(
    calls = 0
    hotfix.set("Turret", "Fire", function(self, shots)
      calls = calls + 1
      local base = hotfix.original("Turret", "Fire", self, shots)
      return base + self:Fire(0)    -- calling itself again reaches the original body
    end)
  )lua");
  // The body adds its argument to fired and returns the total. Fire(2) gives 2, then self:Fire(0)
  // adds nothing and gives 2 again, so the sum is 4. The inner call skips the replacement, which
  // is why calls is 1.
  EXPECT_EQ(t.Fire(2), 4);  // original gives 2, the inner self:Fire(0) gives 2 again
  Run("assert(calls == 1, calls)");
  // The total goes from 2 to 3, and both the original and the inner call return 3, so the sum is
  // 6.
  EXPECT_EQ(t.Fire(1), 6);  // still patched
  Run("assert(calls == 2)");
}

// The slot belongs to the method name, not to one signature. The replacement has to tell the
// overloads apart by the arguments it receives; b is nil for the one-argument forms.
TEST_F(Hotfix, OverloadsShareOneReplacementThatGetsTheCallersArguments) {
  Turret& t = AddTurret();
  Run(R"lua(
    hotfix.set("Turret", "Aim", function(self, a, b)
      if b then return "pair " .. tostring(b) end
      return "one " .. type(a)
    end)
  )lua");
  EXPECT_EQ(t.Aim(3), "one number");
  EXPECT_EQ(t.Aim(std::string("x")), "one string");
  EXPECT_EQ(t.Aim(engine::Vector3(1, 2, 3), 2.5f), "pair 2.5");
  EXPECT_EQ(Eval<std::string>("t:Aim(1.5)"), "one number");
  // Setting a slot that is already filled swaps the replacement, with no clear in between. The nil
  // in b is passed on to the original, and the one-argument overloads are still found.
  Run(R"lua(
    hotfix.set("Turret", "Aim", function(self, a, b)
      return "via " .. hotfix.original("Turret", "Aim", self, a, b)
    end)
  )lua");
  EXPECT_EQ(t.Aim(std::string("x")), "via string");
  EXPECT_EQ(t.Aim(2.5f), "via float");
}

// Out parameters are not passed to the replacement, which sees only distance. Its first result
// becomes the return value and the following ones fill hit and count in declaration order.
TEST_F(Hotfix, ReplacementResultsFillOutParametersAndConvertToTheResultType) {
  Turret& t = AddTurret();
  Run(R"lua(
    hotfix.set("Turret", "Probe", function(self, distance)
      return false, Engine.Vector3(0, distance, 0), 9
    end)
  )lua");
  engine::Vector3 hit(0.0f);
  int count = 0;
  EXPECT_FALSE(t.Probe(4, hit, count));
  EXPECT_EQ(hit, engine::Vector3(0, 4, 0));
  EXPECT_EQ(count, 9);
  // A script caller gets the out parameters as extra results after the return value, so distance 6
  // comes back as h.y == 6.
  Run(R"lua(
    local ok, h, n = t:Probe(6)
    assert(ok == false and h.y == 6 and n == 9)
  )lua");
}

TEST_F(Hotfix, FailingReplacementIsLoggedAndTheMethodReturnsTheEmptyValue) {
  Turret& t = AddTurret();
  Run(R"lua(hotfix.set("Turret", "Fire", function(self, shots) error("patch broke") end))lua");
  // A failing replacement does not fall back to the original body: the result is 0 and fired stays
  // untouched.
  EXPECT_EQ(t.Fire(5), 0);
  EXPECT_EQ(t.fired, 0);
  EXPECT_TRUE(log_.Contains("Lua exception : [string \"chunk\"]:1: patch broke\n stack traceback:")) << log_.All().back();
  // The replacement itself succeeds this time, but "many" cannot become an Int32, so the caller
  // again gets 0 and the log names the method.
  Run(R"lua(hotfix.set("Turret", "Fire", function(self, shots) return "many" end))lua");
  EXPECT_EQ(t.Fire(5), 0);
  EXPECT_TRUE(log_.Contains("the replacement of 'Fire' gave an unusable result: Int32 expected, got string"));
}

TEST_F(Hotfix, PropertyAccessorsAndEngineMethodsAreSlotted) {
  engine::GameObject& go = engine::GameObject::Create("plain");
  // A property is patched under its host accessor's name, Position, while scripts read it as
  // transform.position; both routes reach the one slot.
  Run(R"lua(
    hotfix.set("Engine.GameObject", "SetActive", function(self, active) lastActive = active end)
    hotfix.set("Engine.Transform", "Position", function(self) return Engine.Vector3(1, 2, 3) end)
  )lua");
  // The replacement only records its argument and never calls the original, so the object stays
  // active.
  go.SetActive(false);
  EXPECT_TRUE(go.ActiveSelf());
  EXPECT_EQ(go.GetTransform().Position(), engine::Vector3(1, 2, 3));
  M().SetGlobal<engine::GameObject*>("go", &go);
  Run("assert(lastActive == false and go.transform.position.z == 3)");
}

TEST_F(Hotfix, UnknownClassesAndMethodsAreClearErrors) {
  // Columns: chunk, error text.
  const std::pair<const char*, const char*> cases[] = {
      {R"lua(hotfix.set("Nope", "Fire", print))lua", "hotfix.set: no class named 'Nope'"},
      {R"lua(hotfix.set("Turret", "Nope", print))lua", "hotfix.set: Turret has no method 'Nope' with a hotfix slot"},
      {R"lua(hotfix.set("Turret", "Fire", 3))lua", "a function expected as the replacement, got integer"},
      {R"lua(hotfix.clear("Turret"))lua", "a class name and a method name expected"},
  };
  for (auto [chunk, text] : cases) EXPECT_NE(Fails(chunk).find(text), std::string::npos) << chunk;
}

// The replacement never runs the body, so fired is still 0 when the machine closes and the first
// real Fire(1) returns 1.
TEST_F(Hotfix, ClosingTheMachineEmptiesItsSlots) {
  Turret& t = AddTurret();
  Run(R"lua(hotfix.set("Turret", "Fire", function() return -1 end))lua");
  EXPECT_EQ(t.Fire(1), -1);
  Stop();
  EXPECT_EQ(t.Fire(1), 1);
}

TEST_F(Hotfix, OffTheMainThreadAFilledSlotRunsTheMethodsOwnBody) {
  // A slot is main-thread state: a worker reaching a checked method while the main thread
  // fills and empties its slot always gets the original body (and the thread sanitizer
  // sees no race on the slot).
  Turret& mine = AddTurret();
  // The worker has a turret of its own, so nothing else changes its fired total and call number i,
  // counted from 0, must return i + 1.
  Turret& theirs = engine::GameObject::Create("other").AddComponent<Turret>();
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<int> calls{0};
  std::thread worker([&] {
    // The worker goes on until told to stop, but makes at least 1000 passes even if the main
    // thread finishes first.
    for (int i = 0; !stop.load() || i < 1000; ++i) {
      // A replacement leaking into this thread would show in the result: Twice(1) would give -1
      // instead of 2. Mismatches are counted here and checked on the main thread after the join.
      if (Turret::Twice(i) != 2 * i) ++wrong;
      if (theirs.Fire(1) != i + 1) ++wrong;
      ++calls;
    }
  });
  for (int round = 0; round < 200; ++round) {
    Run(R"lua(
      hotfix.set("Turret", "Twice", function(v) return -v end)
      hotfix.set("Turret", "Fire", function(self, n) return -n end)
    )lua");
    EXPECT_EQ(Turret::Twice(3), -3);
    EXPECT_EQ(mine.Fire(2), -2);
    EXPECT_EQ(Eval<int>("Turret.Twice(4)"), -4);
    Run(R"lua(hotfix.clear("Turret", "Twice") hotfix.clear("Turret", "Fire"))lua");
    EXPECT_EQ(Turret::Twice(3), 6);
  }
  // The flag must be set before join, or the worker's loop would never end.
  stop = true;
  worker.join();
  EXPECT_EQ(wrong.load(), 0) << "of " << calls.load() << " calls off the main thread";
  // Fire was called on mine only while its slot was filled, so its body never ran.
  EXPECT_EQ(mine.fired, 0);
}

// Comparing the whole list with an empty one, rather than checking its size, makes a failure print
// the entries.
TEST_F(Hotfix, EveryBoundEngineMethodChecksItsSlotInItsBody) {
  EXPECT_EQ(engine::hotfix::MissingSlots(), std::vector<std::string>{});
}

}  // namespace
