// Animators as scripts see them: Engine.Animator's parameters and state queries, state
// behaviour classes written in Lua, and what a bad registration or a failing callback gives.

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "engine/scene/GameObject.h"
#include "support/ScriptFixture.h"

using namespace engine;

namespace {

// "Rounds" starts at 2 and shows which fields a behaviour received: the Lookout of Patrol has Cost
// 1, the one of Aim gives no Cost and falls back on the class's default. Patrol leaves by a
// transition of 0.05 s, which is three frames of 1/60 s, and Aim returns at its end without a
// duration.
constexpr const char* kGuard = R"({
  "parameters": [{"name": "Alert", "type": "trigger"}, {"name": "Pace", "type": "float", "default": 1},
                 {"name": "Rounds", "type": "int", "default": 2}],
  "layers": [{"states": [
    {"name": "Patrol", "loop": true, "speedParameter": "Pace",
     "behaviours": [{"type": "Lookout", "fields": {"Label": "patrol", "Cost": 1}}],
     "transitions": [{"to": "Aim", "conditions": [{"parameter": "Alert", "mode": "if"}], "duration": 0.05}]},
    {"name": "Aim", "length": 0.5, "behaviours": [{"type": "Lookout", "fields": {"Label": "aim"}}],
     "transitions": [{"to": "Patrol", "exitTime": 1}]}]}]})";

class AnimatorScripts : public testsupport::ScriptTest {
 protected:
  // On a failed read the EXPECT reports the error and the caller gets null, rather than a
  // dereferenced failure. The file name gives the controller its name in log messages:
  // "Units/Guard.controller" is logged as 'Guard'.
  static std::shared_ptr<AnimatorController> Controller(const char* json) {
    auto c = AnimatorController::FromJson("Units/Guard.controller", nlohmann::json::parse(json));
    EXPECT_TRUE(c) << c.Error();
    return c ? *c : nullptr;
  }
  // Scripts see assets by handle and never keep them alive: the test does.
  void ShareGuard() {
    // Kept in the member before the global is set, so the handle in Lua refers to a controller
    // with an owner.
    guard_ = Controller(kGuard);
    M().SetGlobal("guardController", guard_);
  }
  // Null until ShareGuard has run.
  std::shared_ptr<AnimatorController> guard_;
};

// Runs two guards on one controller and sends the first through Patrol, Aim and back, noting each
// callback in the Lua table `heard`.
TEST_F(AnimatorScripts, LuaBehavioursGetTheirFieldsAndHearTheStateCallbacks) {
  // Comes before the chunk, which reads the global guardController.
  ShareGuard();
  // Lookout is registered before a controller is assigned, so the class is known when the
  // behaviours are made from it.
  Run(R"lua(
    heard = {}
    Lookout = { Cost = 0 }              -- a default, kept where the controller gives none
    function Lookout:OnStateEnter(animator, info, layer)
      heard[#heard + 1] = string.format("enter %s %.2f %d", self.Label, info.normalizedTime, layer)
      animator:SetInteger("Rounds", animator:GetInteger("Rounds") - self.Cost)
    end
    function Lookout:OnStateExit(animator, info, layer)
      heard[#heard + 1] = string.format("exit %s %.2f len %.2f", self.Label, info.normalizedTime, info.length)
    end
    Engine.StateBehaviour.Register("Lookout", Lookout)

    guards = {}
    for i = 1, 2 do
      local go = Engine.GameObject("Guard" .. i)
      local a = go:AddComponent(Engine.Animator)
      a.controller = guardController
      guards[i] = a
    end
  )lua");
  // Three frames at pace 1 bring Patrol to 0.05 of its one second.
  Step(3);
  // Rounds is 1 already: 2 less the Cost of entering Patrol. The trigger reads as true here
  // because no update has tested it yet, and an unknown parameter reads as 0.
  Run(R"lua(
    local a = guards[1]
    assert(a.controller == guardController and a.layerCount == 1)
    assert(a:GetCurrentAnimatorStateInfo(0):IsName("Patrol"))
    assert(a:GetInteger("Rounds") == 1, a:GetInteger("Rounds"))
    a:SetFloat("Pace", 2)
    a:SetTrigger("Alert")
    assert(a:GetBool("Alert") and a:GetFloat("Unknown") == 0)
  )lua");
  Step();
  // Starting the transition consumes the trigger, though Patrol is still the current state and Aim
  // the next one.
  Run(R"lua(
    local a = guards[1]
    assert(a:IsInTransition(0) and a:GetNextAnimatorStateInfo(0):IsName("Aim"))
    assert(not a:GetBool("Alert"), "consumed")
  )lua");
  // Long enough for the rest of the transition and for Aim's 0.5 s, which count from the start of
  // the transition.
  Step(40);
  const std::string heard = Eval<std::string>("table.concat(heard, ', ')");
  // Aim is entered before Patrol is left because that transition has a duration: enter comes at
  // its start, exit at its end. The way back has none, so exit comes first. Patrol's length reads
  // 0.50 since one second is played at pace 2.
  EXPECT_EQ(heard,
            "enter patrol 0.00 0, enter patrol 0.00 0, "     // one instance per animator
            "enter aim 0.00 0, exit patrol 0.15 len 0.50, "  // 3 frames at pace 1, the transition's 0.05 s at pace 2
            "exit aim 1.00 len 0.50, enter patrol 0.00 0");
  EXPECT_EQ(Eval<int>("guards[1]:GetInteger('Rounds')"), 0) << "Patrol costs one round on each entry; Aim nothing";
  // The second guard heard its own entry alone; parameters belong to the animator, not to the
  // shared controller.
  EXPECT_EQ(Eval<int>("guards[2]:GetInteger('Rounds')"), 1);
  EXPECT_TRUE(log_.Messages(LogType::Error).empty());
}

TEST_F(AnimatorScripts, BadRegistrationsAreScriptErrorsAndFailingCallbacksAreLogged) {
  // Fails runs a chunk that must raise an error and gives its message.
  EXPECT_NE(Fails("Engine.StateBehaviour.Register('Lookout', 42)").find("table expected"), std::string::npos);
  EXPECT_NE(Fails("Engine.StateBehaviour.Register('', {})").find("must not be empty"), std::string::npos);
  ShareGuard();
  Run(R"lua(
    Lookout = {}
    function Lookout:OnStateEnter(animator) error("lost the map") end
    Engine.StateBehaviour.Register("Lookout", Lookout)
    guard = Engine.GameObject("Guard"):AddComponent(Engine.Animator)
    guard.controller = guardController
  )lua");
  Step(3);
  EXPECT_TRUE(log_.Contains("lost the map"));
  // An error in OnStateEnter does not hold back the state: three frames give 3/60.
  EXPECT_NEAR(Eval<double>("guard:GetCurrentAnimatorStateInfo(0).normalizedTime"), 3.0 / 60, 1e-5)
      << "the animator runs on";

  // A class registered by a machine that has closed: its instances do nothing.
  Animator* guard = GameObject::Find("Guard")->GetComponent<Animator>();
  // The native pointer was fetched first, because it has to serve after the machine is closed. The
  // animator remains, with behaviours whose class is gone.
  Stop();
  // Removes the "lost the map" errors, so the check below sees just what comes after the machine
  // closed.
  log_.Clear();
  // Starts the change to Aim, whose Lookout would now be called on entry.
  guard->SetTrigger("Alert");
  Step(3);
  EXPECT_TRUE(log_.Messages(LogType::Error).empty());
  // Leaves a machine running again, as at the start of the test.
  Start();
}

TEST_F(AnimatorScripts, AnUnregisteredBehaviourIsLoggedOnceAndLeftOut) {
  auto controller = Controller(kGuard);
  // Three animators share one controller that names Lookout in two states. Two errors, not six,
  // show that the report is made per behaviour of the controller and is not repeated by animators
  // or updates.
  for (int i = 0; i < 3; ++i) GameObject::Create("Guard").AddComponent<Animator>().SetController(controller);
  Step(2);
  ASSERT_EQ(log_.Messages(LogType::Error).size(), 2u) << "one per behaviour of the controller";
  EXPECT_TRUE(log_.Contains("controller 'Guard' layer 0 state 'Patrol': behaviour 'Lookout' left out: no state behaviour "
                            "class of that name is registered"));
}

// Replaces SetTrigger from Lua and calls it from C++, to show that native callers reach the
// replacement too.
TEST_F(AnimatorScripts, AnimatorMethodsCanBeReplacedFromLua) {
  ShareGuard();
  // The replacement passes a changed name to the original, so the two effects can be told apart:
  // lastTrigger holds the name that was asked for, and it is set after the original has returned.
  Run(R"lua(
    guard = Engine.GameObject("Guard"):AddComponent(Engine.Animator)
    guard.controller = guardController
    hotfix.set("Engine.Animator", "SetTrigger", function(self, name)
      hotfix.original("Engine.Animator", "SetTrigger", self, name .. "!")
      lastTrigger = name
    end)
  )lua");
  GameObject::Find("Guard")->GetComponent<Animator>()->SetTrigger("Alert");
  EXPECT_EQ(Eval<std::string>("lastTrigger"), "Alert");
  EXPECT_FALSE(Eval<bool>("guard:GetBool('Alert')")) << "the replacement set 'Alert!', which the controller lacks";
  // Takes the replacement away again, so that it ends with this test.
  Run(R"lua(hotfix.clear("Engine.Animator", "SetTrigger"))lua");
}

}  // namespace
