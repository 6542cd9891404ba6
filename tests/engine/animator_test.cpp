// Animators as the battle code relies on them: state timing under speeds and speed
// multipliers, exit times, triggers, "any state" transitions, state behaviour callbacks
// with their state information, animation events, freezing, and callbacks that destroy
// or rewire the animator that calls them.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/animation/RegisterStateBehaviour.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/NamedCalls.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// One list for the behaviours and event handlers of all animators in a test, so the order of
// entries is the order of calls across objects and layers. It is global because the engine creates
// the behaviours from JSON and the test has no chance to hand them a target.
std::vector<std::string> journal;

// Writes every callback into the journal: "<what> <label> t=<time> len=<length> m=<multiplier> L<layer>".
class Recorder : public StateBehaviour {
  // Also declares Bind, which is defined after the class.
  SCRIPT_CLASS(Recorder)

 public:
  std::string label;
  void OnStateEnter(Animator&, const AnimatorStateInfo& i, int layer) override { Note("enter", i, layer); }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& i, int layer) override { Note("update", i, layer); }
  void OnStateExit(Animator&, const AnimatorStateInfo& i, int layer) override { Note("exit", i, layer); }

 private:
  // Three significant digits hide the rounding of summed frame times, so whole entries can be
  // compared as text: 1/60 is written as 0.0167. The length is the one in the state information,
  // already divided by the state's speed and multiplier.
  void Note(const char* what, const AnimatorStateInfo& i, int layer) {
    journal.push_back(fmt::format("{} {} t={:.3g} len={:.3g} m={:.3g} L{}", what, label, i.normalizedTime, i.length,
                                  i.speedMultiplier, layer));
  }
};
// The field name is the key that a controller writes under "fields" of the behaviour.
void Recorder::Bind(reflect::ClassBuilder<Recorder>& c) { c.Base<StateBehaviour>().Field("label", &Recorder::label); }

// Fits its state to the time in a float parameter, by the state's speed multiplier: the
// wind-up rule of the battle's attack states.
class FitToTime : public StateBehaviour {
  SCRIPT_CLASS(FitToTime)

 public:
  // The length in `i` already has the present multiplier in it, so `i.length * m` gives back the
  // length at multiplier 1. For a state of 0.8 s entered at multiplier 1.6 the length reads 0.5,
  // and 0.5 * 1.6 is 0.8 again; for a time of 2 s the new multiplier is 0.4.
  void OnStateEnter(Animator& a, const AnimatorStateInfo& i, int) override {
    const float t = a.GetFloat("Time");
    // A multiplier of 0 or less cannot be undone by multiplying, so 1 stands in.
    const float m = i.speedMultiplier > 0 ? i.speedMultiplier : 1;
    // A time of 0 or less would divide by zero or turn the speed negative. 1000 makes the state
    // pass almost at once instead.
    a.SetFloat("Speed", t <= 0 ? 1000 : i.length * m / t);
  }
};
void FitToTime::Bind(reflect::ClassBuilder<FitToTime>& c) { c.Base<StateBehaviour>(); }

// Takes its animator away on entry, as `action` says: "destroy" or "rewire".
class Saboteur : public StateBehaviour {
  SCRIPT_CLASS(Saboteur)

 public:
  std::string action;
  // Static because the behaviour is made by the engine; the test sets it before a trap is entered
  // and releases it at the end.
  static inline std::shared_ptr<AnimatorController> replacement;
  // After "destroy" the reference `a` is dead, so what follows touches just the behaviour's own
  // `action`. That needs the behaviour to outlive its animator until the callback returns, which
  // is part of what the test checks.
  void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override {
    if (action == "destroy") Object::DestroyImmediate(&a.GetGameObject());
    if (action == "rewire") a.SetController(replacement);
    journal.push_back("sabotaged " + action);
  }
};
void Saboteur::Bind(reflect::ClassBuilder<Saboteur>& c) { c.Base<StateBehaviour>().Field("action", &Saboteur::action); }

// Answers animation events by name.
class EventLog : public Component {
 public:
  // The table is static and built on the first call, so the pointer stays valid for callers.
  // Handlers may take the event's argument, as OnStep does, or nothing. A name that is not in it
  // counts as unanswered.
  const NamedCalls* Calls() const override {
    static const NamedCalls calls = NamedCalls()
                                        .Add("OnStep", &EventLog::OnStep)
                                        .Add("OnStart", &EventLog::OnStart)
                                        .Add("OnEnd", &EventLog::OnEnd);
    return &calls;
  }
  void OnStep(const std::string& foot) { journal.push_back("step " + foot); }
  void OnStart() { journal.push_back("start"); }
  void OnEnd() { journal.push_back("end"); }
};

class AnimatorTest : public testsupport::EngineTest {
 protected:
  // The classes have to be registered before a controller that names them is put to use. The
  // constructor runs for every test, so registering a class again must be harmless, and the
  // journal starts empty.
  AnimatorTest() {
    RegisterStateBehaviour<Recorder>();
    RegisterStateBehaviour<FitToTime>();
    RegisterStateBehaviour<Saboteur>();
    journal.clear();
  }

  // Gives null after reporting the error, so a mistake in a test's JSON is shown with its message.
  static std::shared_ptr<AnimatorController> Controller(const std::string& json) {
    auto c = AnimatorController::FromJson("Test/Unit.controller", nlohmann::json::parse(json));
    EXPECT_TRUE(c) << c.Error();
    return c ? *c : nullptr;
  }
  // Makes one object with an EventLog beside the Animator, so animation events have someone to
  // answer them. No state is entered until the next Step, which lets a test set parameters first.
  // The object owns the animator: the reference is dead once the object is destroyed.
  Animator& Make(const std::string& json, const std::string& name = "unit") {
    GameObject& go = GameObject::Create(name);
    go.AddComponent<EventLog>();
    Animator& a = go.AddComponent<Animator>();
    a.SetController(Controller(json));
    return a;
  }
  // Asks for the current state. During a transition with a duration that is still the state being
  // left.
  static bool In(const Animator& a, const char* state, int layer = 0) {
    return a.GetCurrentAnimatorStateInfo(layer).IsName(state);
  }
  // Counts whole entries, with time and length, not entries that merely begin alike.
  int Count(const std::string& entry) const { return int(std::count(journal.begin(), journal.end(), entry)); }

  testsupport::LogCapture log_;
};

// Columns: the state's length, its speed, its multiplier parameter's value (0: no
// parameter), the animator's speed, the frame time, and when the state ends (seconds
// after it was entered). The state leaves at its exit time 1 for a looping state "Next"
// of 1 s, which must get exactly the rest of the frame. Thirty frames of 1/60 s add up
// to a hair less than 0.5 s.
TEST_F(AnimatorTest, AStateLastsItsLengthOverItsSpeedsAndTheRestOfTheFrameGoesOn) {
  // The seconds are length / (speed * multiplier * animatorSpeed), with 1 for a missing
  // multiplier. The fifth row gives 1.2 / (1 * 2 * 0.5) = 1.2.
  struct Row {
    double length, speed, multiplier, animatorSpeed, frame, seconds;
  } rows[] = {
      {1.2, 1, 2, 1, 1.0 / 60, 0.6}, {1.2, 1, 2, 1, 0.25, 0.6}, {1.2, 1, 0, 1, 0.25, 1.2},
      {1.2, 2, 0.5, 1, 0.1, 1.2},    {1.2, 1, 2, 0.5, 0.1, 1.2}, {0.5, 4, 0, 1, 0.05, 0.125},
      {0.5, 1, 0, 1, 1.0 / 60, 0.5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(fmt::format("length {} speed {} multiplier {} animator {} frame {}", r.length, r.speed, r.multiplier,
                             r.animatorSpeed, r.frame));
    // Set before the animator is made, so its first update already has this row's frame.
    E().SetFrameTime(r.frame);
    // Doubled braces are fmt's way to write one. With multiplier 0 the parameter is still
    // declared, but the state does not refer to it.
    Animator& a = Make(fmt::format(R"({{
      "parameters": [{{"name": "Mul", "type": "float", "default": {}}}],
      "layers": [{{"states": [
        {{"name": "Swing", "length": {}, "speed": {} {},
          "transitions": [{{"to": "Next", "exitTime": 1}}]}},
        {{"name": "Next", "loop": true}}]}}]}})",
                                   r.multiplier, r.length, r.speed, r.multiplier > 0 ? R"(, "speedParameter": "Mul")" : ""));
    a.SetSpeed(float(r.animatorSpeed));
    // The frame in which the state ends: 0.6 s in frames of 0.25 s is 2.4, so the third. The small
    // subtraction keeps a quotient such as 36.0000001 from being rounded up to 37.
    const int frames = int(std::ceil(r.seconds / r.frame - 1e-6));
    // One frame short of the end, the state must still be there, so leaving early fails as well as
    // leaving late.
    Step(frames - 1);
    ASSERT_TRUE(In(a, "Swing"));
    // The reported length takes in the state's speed and multiplier but not the animator's speed,
    // so that one is multiplied back out: 1.2 s at animator speed 0.5 is a length of 0.6.
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).length, r.seconds * r.animatorSpeed, 1e-5)
        << "a pass's seconds at the state's speed and multiplier";
    Step();
    ASSERT_TRUE(In(a, "Next"));
    // Next lasts 1 s, so its normalized time is the seconds it was given. In the second row three
    // frames make 0.75 s, Swing took 0.6, and 0.15 is left.
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, (frames * r.frame - r.seconds) * r.animatorSpeed, 1e-5);
    // Ends this row's animator before the next row steps the engine with another frame time.
    Object::DestroyImmediate(&a.GetGameObject());
  }
}

// Columns: whether the state loops, its exit time, the frame after which the condition
// "Leave" is set (0: before the first; -1: the transition has no condition), the frame
// in which the state is left, and the next state's time after that frame. Frames of
// 0.2 s, a state of 1 s.
TEST_F(AnimatorTest, ExitTimesAreMomentsInLoopsAndThresholdsOtherwise) {
  // In a loop, an exit time below 1 comes round in every pass, so a condition met late waits for
  // the next one. Without a loop it is a threshold that stays passed. An exit time above 1 counts
  // from the entry: 2.5 lies in the third pass.
  struct Row {
    bool loop;
    double exitTime;
    int setAfter, leaveFrame;
    double nextTime;
  } rows[] = {
      {true, 0.5, 4, 8, 0.1},    // set at 0.8 s: the next pass's 0.5 is at 1.5 s
      {true, 0.5, 0, 3, 0.1},    // set from the start: left at 0.5 s
      {true, 2.5, -1, 13, 0.1},  // an exit time in the third pass
      {false, 0.8, 7, 8, 0.2},   // set at 1.4 s, past 0.8: left as the next update starts
      {false, 0.8, 0, 4, 0.0},   // left at 0.8 s, exactly at the end of frame 4
  };
  E().SetFrameTime(0.2);
  for (const Row& r : rows) {
    SCOPED_TRACE(fmt::format("loop {} exit {} set after {}", r.loop, r.exitTime, r.setAfter));
    // fmt writes a bool as true or false, which is also its JSON form. For setAfter -1 the
    // conditions are left out, and the exit time alone decides.
    Animator& a = Make(fmt::format(R"({{
      "parameters": [{{"name": "Leave", "type": "bool"}}],
      "layers": [{{"states": [
        {{"name": "Hold", "loop": {}, "transitions": [{{"to": "Next", "exitTime": {} {}}}]}},
        {{"name": "Next", "loop": true}}]}}]}})",
                                   r.loop, r.exitTime,
                                   r.setAfter >= 0 ? R"(, "conditions": [{"parameter": "Leave", "mode": "if"}])" : ""));
    // 0 means not left yet; it also ends the loop below and is what a state that stays put would
    // report.
    int left = 0;
    // Twenty frames are 4 s, beyond the latest expected exit in frame 13.
    for (int frame = 1; frame <= 20 && !left; ++frame) {
      // `frame - 1` is the number of frames already run, so 0 sets the condition before the first.
      // It does not reach -1.
      if (frame - 1 == r.setAfter) a.SetBool("Leave", true);
      Step();
      if (In(a, "Next")) left = frame;
    }
    EXPECT_EQ(left, r.leaveFrame);
    // The loop stopped in the frame that left the state, so this is the part of that frame given
    // to Next. Set after frame 7, Hold is left as frame 8 starts and Next gets the full 0.2.
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, r.nextTime, 1e-5);
    Object::DestroyImmediate(&a.GetGameObject());
  }
}

TEST_F(AnimatorTest, ATriggerStartsOneTransitionAndWaitsUntilOneTestsIt) {
  // A and B lead to one another on the same trigger, so a trigger that outlived its transition
  // would show as a bounce back to A.
  Animator& a = Make(R"({
    "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Start", "type": "bool"}],
    "layers": [{"states": [
      {"name": "Wait", "transitions": [{"to": "A", "conditions": [{"parameter": "Start", "mode": "if"}]}]},
      {"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "Go", "mode": "if"}]}]},
      {"name": "B", "transitions": [{"to": "A", "conditions": [{"parameter": "Go", "mode": "if"}]}]}]}]})");
  // Set while in Wait, whose transition tests "Start" alone.
  a.SetTrigger("Go");
  Step(3);
  EXPECT_TRUE(In(a, "Wait"));
  EXPECT_TRUE(a.GetBool("Go")) << "no transition of Wait tests it: it stays set";
  a.SetBool("Start", true);
  Step();
  EXPECT_TRUE(In(a, "B")) << "Wait to A, then A to B in the same update";
  EXPECT_FALSE(a.GetBool("Go")) << "consumed by A to B, so B does not go back";
  Step(5);
  EXPECT_TRUE(In(a, "B"));
  // Set and taken back before an update: the animator must not notice it.
  a.SetTrigger("Go");
  a.ResetTrigger("Go");
  Step();
  EXPECT_TRUE(In(a, "B"));
  // Without the reset the same trigger does move B to A, so the check above did not pass for want
  // of a working transition.
  a.SetTrigger("Go");
  Step();
  EXPECT_TRUE(In(a, "A"));
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndRestartAStateOnlyWhenAllowed) {
  // "Hurt" is a bool that stays true, and its transition may not restart its own state. "Hit" is a
  // trigger whose transition may. The order in "anyState" is the order in which they are tried.
  Animator& a = Make(R"({
    "parameters": [{"name": "Hurt", "type": "bool"}, {"name": "Hit", "type": "trigger"},
                   {"name": "Walk", "type": "bool"}],
    "layers": [{"states": [
      {"name": "Idle", "transitions": [{"to": "Walk", "conditions": [{"parameter": "Walk", "mode": "if"}]}]},
      {"name": "Walk", "loop": true},
      {"name": "Hurt", "loop": true, "behaviours": [{"type": "Recorder", "fields": {"label": "hurt"}}]},
      {"name": "Hit", "behaviours": [{"type": "Recorder", "fields": {"label": "hit"}}],
       "transitions": [{"to": "Idle", "exitTime": 1}]}],
    "anyState": [
      {"to": "Hurt", "conditions": [{"parameter": "Hurt", "mode": "if"}]},
      {"to": "Hit", "conditions": [{"parameter": "Hit", "mode": "if"}], "canTransitionToSelf": true}]}]})");
  // Both conditions hold at the first update, so the state reached tells which transition was
  // tried first.
  a.SetBool("Walk", true);
  a.SetBool("Hurt", true);
  Step(5);
  EXPECT_TRUE(In(a, "Hurt")) << "before Idle's own transition to Walk";
  EXPECT_EQ(Count("enter hurt t=0 len=1 m=1 L0"), 1) << "not restarted while Hurt holds";
  // Cleared before the hit, because while "Hurt" is true its transition would take the animator
  // out of Hit again.
  a.SetBool("Hurt", false);
  a.SetTrigger("Hit");
  Step();
  // Set while Hit is playing, so the transition leads from the state to itself.
  a.SetTrigger("Hit");
  Step();
  EXPECT_TRUE(In(a, "Hit"));
  EXPECT_EQ(Count("enter hit t=0 len=1 m=1 L0"), 2) << "restarted by its own transition";
  // A restart is a full visit: the running one hears its exit after one frame of 1/60 s, and then
  // the state is entered anew at 0.
  EXPECT_EQ(Count("exit hit t=0.0167 len=1 m=1 L0"), 1);
}

// Two layers, each with a recorder; the swing lasts 1.2 s at multiplier 2 (0.6 s), in
// frames of 0.15 s.
TEST_F(AnimatorTest, BehavioursHearEnterUpdatesAndExitWithTheStateAndTheLayer) {
  E().SetFrameTime(0.15);
  Make(R"({
    "parameters": [{"name": "Mul", "type": "float", "default": 2}],
    "layers": [
      {"states": [
        {"name": "Swing", "length": 1.2, "speedParameter": "Mul",
         "behaviours": [{"type": "Recorder", "fields": {"label": "swing"}}],
         "transitions": [{"to": "Rest", "exitTime": 1}]},
        {"name": "Rest", "behaviours": [{"type": "Recorder", "fields": {"label": "rest"}}]}]},
      {"states": [{"name": "Wave", "loop": true, "length": 0.3,
                   "behaviours": [{"type": "Recorder", "fields": {"label": "wave"}}]}]}]})");
  Step(5);
  // Swing advances 0.15 / 0.6 = 0.25 a frame. The first frame enters it and moves it on without an
  // update call, so the first update reads 0.5. The fourth frame reaches 1 and brings exit and
  // enter in place of an update. Within a frame layer 0 is heard before layer 1.
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "enter swing t=0 len=0.6 m=2 L0",
                         "enter wave t=0 len=0.3 m=1 L1",
                         "update swing t=0.5 len=0.6 m=2 L0",
                         "update wave t=1 len=0.3 m=1 L1",
                         "update swing t=0.75 len=0.6 m=2 L0",
                         "update wave t=1.5 len=0.3 m=1 L1",
                         "exit swing t=1 len=0.6 m=2 L0",
                         "enter rest t=0 len=1 m=1 L0",
                         "update wave t=2 len=0.3 m=1 L1",
                         "update rest t=0.15 len=1 m=1 L0",
                         "update wave t=2.5 len=0.3 m=1 L1",
                     }));
}

// The multiplier set in OnStateEnter must count for the frame in which the state is entered;
// otherwise part of that frame would run at the old speed and the frame counts below would be off.
TEST_F(AnimatorTest, ABehaviourThatSetsTheMultiplierOnEntryTimesTheStateFromItsStart) {
  E().SetFrameTime(0.05);
  Animator& a = Make(R"({
    "parameters": [{"name": "Time", "type": "float"}, {"name": "Speed", "type": "float", "default": 1},
                   {"name": "Attack", "type": "trigger"}],
    "layers": [{"states": [
      {"name": "Idle", "loop": true, "transitions": [{"to": "WindUp", "conditions": [{"parameter": "Attack", "mode": "if"}]}]},
      {"name": "WindUp", "length": 0.8, "speedParameter": "Speed", "behaviours": [{"type": "FitToTime"}],
       "transitions": [{"to": "Idle", "exitTime": 1}]}]}]})");
  // Each attack starts with the multiplier the last one left behind.
  for (float seconds : {0.5f, 2.0f, 0.25f}) {
    // From a length of 0.8 s the behaviour sets the multiplier to 1.6, then 0.4, then 3.2.
    a.SetFloat("Time", seconds);
    a.SetTrigger("Attack");
    int frames = 0;
    // WindUp is entered by the first Step and left in the frame that reaches its end, so the count
    // covers the whole visit. The cap of 100 ends the loop should the state not be left.
    do {
      Step();
      ++frames;
    } while (In(a, "WindUp") && frames < 100);
    // 10, 40 and 5 frames. Rounding is needed because the quotient by 0.05 need not come out
    // whole.
    EXPECT_EQ(frames, int(std::lround(seconds / 0.05))) << seconds;
  }
  a.SetFloat("Time", 0);
  a.SetTrigger("Attack");
  // At multiplier 1000 WindUp takes 0.0008 s, so one frame of 0.05 s goes into the state and out
  // again.
  Step();
  EXPECT_TRUE(In(a, "Idle")) << "a time of 0 all but skips the state";
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 1000);
}

// Frames of 0.125 s, so that sums of frame times are exact.
TEST_F(AnimatorTest, EventsAreCalledAtTheirMomentOncePerPassWithTheirArgument) {
  E().SetFrameTime(0.125);
  // The events are written out of time order, and the journal must show them by time.
  Animator& walk = Make(R"({"layers": [{"states": [
    {"name": "Walk", "loop": true, "events": [
      {"time": 0.75, "function": "OnStep", "argument": "right"},
      {"time": 0, "function": "OnStart"},
      {"time": 0.25, "function": "OnStep", "argument": "left"},
      {"time": 0.5, "function": "OnNobodyHears"}]}]}]})");
  // The pass ends exactly at 1.0. The event at time 0 of the second pass is not called yet: it
  // belongs to the update that goes on from there.
  Step(8);
  EXPECT_EQ(journal, (std::vector<std::string>{"start", "step left", "step right"})) << "the first pass, to 1.0 exactly";
  // 27 frames in all make 3.375 s. Starts fall at 0, 1, 2 and 3, left steps at 0.25 to 3.25, right
  // steps at 0.75 to 2.75.
  Step(19);
  EXPECT_EQ(Count("start"), 4);
  EXPECT_EQ(Count("step left"), 4);
  EXPECT_EQ(Count("step right"), 3) << "3.375 s: the fourth pass has not reached 0.75";
  // The event at 0.5 has come up three times by now.
  EXPECT_EQ(log_.Messages(LogType::Warning).size(), 1u) << "the unanswered event, reported once";
  EXPECT_TRUE(log_.Contains("OnNobodyHears"));
  // Destroyed so that its steps do not get into the journal of the second part.
  Object::DestroyImmediate(&walk.GetGameObject());

  journal.clear();
  // An event at time 1 sits on the very end of a state that does not loop and must still be
  // called.
  Animator& once = Make(R"({"parameters": [{"name": "Again", "type": "trigger"}],
    "layers": [{"states": [
      {"name": "Open", "length": 0.5, "events": [{"time": 1, "function": "OnEnd"}, {"time": 0, "function": "OnStart"}]}],
      "anyState": [{"to": "Open", "conditions": [{"parameter": "Again", "mode": "if"}], "canTransitionToSelf": true}]}]})");
  // 3.75 s for a state of 0.5 s: it rests at its end, and neither event comes again.
  Step(30);
  EXPECT_EQ(journal, (std::vector<std::string>{"start", "end"})) << "once per visit of a state that does not loop";
  // A restart begins a new visit, in which both events are due once more.
  once.SetTrigger("Again");
  Step(10);
  EXPECT_EQ(journal, (std::vector<std::string>{"start", "end", "start", "end"}));
}

TEST_F(AnimatorTest, DisabledAnimatorsHoldAndAnimatorsWithoutAControllerDoNothing) {
  E().SetFrameTime(0.1);
  Animator& a = Make(R"({"parameters": [{"name": "Mul", "type": "float", "default": 1}],
    "layers": [{"states": [{"name": "Loop", "loop": true, "speedParameter": "Mul"}]}]})");
  Step(3);
  a.SetEnabled(false);
  // Parameters can be written while the animator is disabled; the value takes effect when it runs
  // again.
  a.SetFloat("Mul", 2);
  Step(5);
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3, 1e-5);
  a.SetEnabled(true);
  // One frame at multiplier 2 adds 0.2 to the 0.3. The five frames spent disabled are not made up
  // for.
  Step();
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5, 1e-5) << "on from where it was, at the new multiplier";
  // An inactive object holds its animator in the same way: 0.5 plus one frame is 0.7.
  a.GetGameObject().SetActive(false);
  Step(4);
  a.GetGameObject().SetActive(true);
  Step();
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.7, 1e-5);
  Time::SetTimeScale(0.5f);
  // Two frames of 0.1 s at time scale 0.5 and multiplier 2 add 0.2.
  Step(2);
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.9, 1e-5) << "on the scaled clock";

  // Without a controller the setters are ignored, the getters give 0 or false, and none of it
  // logs, as the last two checks require.
  Animator& bare = GameObject::Create("bare").AddComponent<Animator>();
  bare.SetTrigger("Go");
  bare.SetFloat("Speed", 3);
  bare.SetBool("Walk", true);
  bare.SetInteger("Count", 2);
  bare.ResetTrigger("Go");
  EXPECT_FALSE(bare.Play("Idle"));
  Step(3);
  EXPECT_EQ(bare.GetFloat("Speed"), 0);
  EXPECT_FALSE(bare.GetBool("Walk"));
  EXPECT_EQ(bare.LayerCount(), 0);
  EXPECT_FALSE(bare.IsInTransition(0));
  EXPECT_EQ(bare.GetCurrentAnimatorStateInfo(0).shortNameHash, 0);
  // Unknown names and a setter of the wrong type are ignored quietly too; "Mul" keeps its 2.
  a.SetFloat("NoSuchParameter", 1);
  a.SetInteger("Mul", 7);  // a float parameter: not an integer
  EXPECT_EQ(a.GetInteger("Mul"), 0);
  EXPECT_FLOAT_EQ(a.GetFloat("Mul"), 2);
  EXPECT_TRUE(log_.Messages(LogType::Error).empty());
  EXPECT_TRUE(log_.Messages(LogType::Warning).empty());
}

TEST_F(AnimatorTest, TransitionsWithADurationPlayBothStates) {
  E().SetFrameTime(0.1);
  // Walk lasts 0.5 s and Idle 1 s, so the two advance at different rates and cannot be mistaken
  // for each other.
  Animator& a = Make(R"({"parameters": [{"name": "Walk", "type": "bool"}],
    "layers": [{"states": [
      {"name": "Idle", "loop": true, "behaviours": [{"type": "Recorder", "fields": {"label": "idle"}}],
       "transitions": [{"to": "Walk", "conditions": [{"parameter": "Walk", "mode": "if"}], "duration": 0.25}]},
      {"name": "Walk", "loop": true, "length": 0.5, "behaviours": [{"type": "Recorder", "fields": {"label": "walk"}}]}]}]})");
  Step(2);
  a.SetBool("Walk", true);
  // The transition starts with the frame, so Walk gets the full 0.1 s, which is 0.2 of its length,
  // while Idle remains current.
  Step();
  EXPECT_TRUE(a.IsInTransition(0));
  EXPECT_TRUE(In(a, "Idle"));
  EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Walk"));
  EXPECT_NEAR(a.GetNextAnimatorStateInfo(0).normalizedTime, 0.2, 1e-5);
  // The transition's 0.25 s end halfway through the second of these frames. Idle stops there, at
  // 0.2 + 0.25 = 0.45, and Walk has then played 0.3 s, which is 0.6.
  Step(2);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_TRUE(In(a, "Walk"));
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6, 1e-5) << "it played from the transition's start";
  // Both states are updated while the transition lasts, the one being left first. Walk is entered
  // before Idle is left, and it hears no update in the frame of its entry.
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "enter idle t=0 len=1 m=1 L0",
                         "update idle t=0.2 len=1 m=1 L0",
                         "enter walk t=0 len=0.5 m=1 L0",
                         "update idle t=0.3 len=1 m=1 L0",
                         "update idle t=0.4 len=1 m=1 L0",
                         "update walk t=0.4 len=0.5 m=1 L0",
                         "exit idle t=0.45 len=1 m=1 L0",
                         "update walk t=0.6 len=0.5 m=1 L0",
                     }));
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtTheNextUpdate) {
  E().SetFrameTime(0.1);
  Animator& a = Make(R"({"layers": [{"states": [
      {"name": "Idle", "loop": true, "behaviours": [{"type": "Recorder", "fields": {"label": "idle"}}]},
      {"name": "Die", "behaviours": [{"type": "Recorder", "fields": {"label": "die"}}]}]}]})");
  Step(2);
  // Drops Idle's entry and update, so the journal holds what the jump causes.
  journal.clear();
  // Layer -1 leaves the layer open, and the state is found in the one there is. The last argument
  // is the normalized time to start at.
  EXPECT_TRUE(a.Play("Die", -1, 0.5f));
  // Play just notes the request; true means that the state exists.
  EXPECT_TRUE(In(a, "Idle"));
  Step();
  EXPECT_TRUE(In(a, "Die"));
  // The jump comes before time moves on: Idle is left at 0.2, where the last update put it, and
  // Die is entered at the 0.5 asked for.
  EXPECT_EQ(journal, (std::vector<std::string>{"exit idle t=0.2 len=1 m=1 L0", "enter die t=0.5 len=1 m=1 L0"}));
  // An unknown state is refused at the call itself, with a log entry.
  EXPECT_FALSE(a.Play("Fly"));
  EXPECT_TRUE(log_.Contains("Play('Fly')"));
}

TEST_F(AnimatorTest, CallbacksMayDestroyOrRewireTheirAnimator) {
  // Set before a trap can be entered, since the behaviour reads it at that moment.
  Saboteur::replacement = Controller(R"({"layers": [{"states": [{"name": "Calm", "loop": true}]}]})");
  // Recorder stands after Saboteur in the same state, an event waits at time 0, and a second layer
  // follows. Each is a place where the update could go on with an animator that is gone or has a
  // new controller. The %s is filled in by `with`, not by a format call.
  const char* kSabotage = R"({"parameters": [{"name": "Go", "type": "trigger"}],
    "layers": [{"states": [
      {"name": "Idle", "loop": true, "transitions": [{"to": "Trap", "conditions": [{"parameter": "Go", "mode": "if"}]}]},
      {"name": "Trap", "events": [{"time": 0, "function": "OnStart"}],
       "behaviours": [{"type": "Saboteur", "fields": {"action": "%s"}}, {"type": "Recorder", "fields": {"label": "after"}}]}]},
      {"states": [{"name": "Other", "loop": true, "behaviours": [{"type": "Recorder", "fields": {"label": "other"}}]}]}]})";
  auto with = [&](const char* action) {
    std::string json = kSabotage;
    // The lambda returns by value, so the caller gets a copy and not a reference to the local
    // string.
    return json.replace(json.find("%s"), 2, action);
  };
  Animator& destroyed = Make(with("destroy"), "doomed");
  Animator& rewired = Make(with("rewire"), "rewired");
  Animator& bystander = Make(R"({"layers": [{"states": [{"name": "Loop", "loop": true}]}]})", "bystander");
  // Brings the animators into their first states, so that the next update starts from a running
  // one.
  Step();
  // A Ref turns false when its object is destroyed. It has to be taken now, because the plain
  // reference cannot be asked afterwards.
  const Ref<Animator> doomed(destroyed);
  destroyed.SetTrigger("Go");
  rewired.SetTrigger("Go");
  journal.clear();
  Step();
  EXPECT_FALSE(doomed) << "gone in its own callback, and nothing of it was touched after";
  // The destroyed animator adds nothing after its own entry: no Recorder, no event, no second
  // layer. The rewired one still calls its second behaviour, the event and layer 1, which reads
  // 2/60 after two frames.
  EXPECT_EQ(journal, (std::vector<std::string>{"sabotaged destroy", "sabotaged rewire", "enter after t=0 len=1 m=1 L0", "start",
                                               "update other t=0.0333 len=1 m=1 L1"}))
      << "the rewired animator finishes its update on the old controller";
  // The new controller is reported at once, though its first state is entered in the next update.
  EXPECT_TRUE(rewired.Controller() == Saboteur::replacement);
  Step();
  EXPECT_TRUE(In(rewired, "Calm"));
  // Three frames give 3/60: an animator that vanishes during the update must not make the ones
  // after it miss a frame or get one twice.
  EXPECT_NEAR(bystander.GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0 / 60, 1e-5);
  // The rewired animator and the bystander.
  EXPECT_EQ(E().System<AnimatorSystem>().AnimatorCount(), 2u);
  // A static would otherwise hold the controller beyond the end of the test.
  Saboteur::replacement.reset();
}

}  // namespace
