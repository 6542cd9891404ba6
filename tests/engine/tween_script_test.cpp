// Tweens from Lua: Engine.Tween's kinds with chained settings, kill and complete by
// target, callbacks that fail or change other tweens while tweens complete, tweens made
// from callbacks, sequences, a closed machine's functions, and the hotfix slots.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hotfix/Hotfix.h"
#include "engine/hotfix/Slots.h"
#include "engine/tween/TweenSystem.h"
#include "support/ScriptFixture.h"

using namespace engine;

namespace {

// Scripts note each callback with its frame number, so one string comparison checks which
// callbacks ran, in what order, when, and that none ran twice. The frame arithmetic assumes 60
// frames per second: half a second is 30 frames.
class TweenScripts : public testsupport::ScriptTest {
 protected:
  // The helpers are Lua globals because every Run is a chunk of its own, and locals would be gone
  // by the next one. note returns a function, so the frame is read when the callback fires, not
  // when it is registered.
  TweenScripts() {
    // Every callback notes "name@frame" in `calls`.
    Run(R"lua(
      calls = {}
      function note(name) return function() calls[#calls + 1] = name .. "@" .. Engine.Time.frameCount end end
      function joined() return table.concat(calls, " ") end
    )lua");
  }
  std::string Calls() { return Eval<std::string>("joined()"); }
};

TEST_F(TweenScripts, EveryKindIsMadeFromScriptsWithChainedSettings) {
  // Targets and values are globals for the later checks. Two tweens differ in length: the yoyo
  // plays 0.25 seconds twice and so still ends at frame 30, while the last one waits 0.25 seconds
  // first and ends at frame 15 + 30 = 45.
  Run(R"lua(
    local function node(name) return Engine.GameObject(name).transform end
    a, b, c, d, e, f = node("a"), node("b"), node("c"), node("d"), node("e"), node("f")
    image = Engine.GameObject("image"):AddComponent(Engine.Image)
    rect = Engine.GameObject("rect"):AddComponent(Engine.RectTransform)
    label = Engine.GameObject("label"):AddComponent(Engine.Text)
    e.position = Engine.Vector3(0, 0, 5)
    values = {}
    local T = Engine.Tween
    local made = {
      T.Move(a, Engine.Vector3(1, 2, 3), 0.5):SetEase(Engine.Ease.InSine):OnComplete(note("Move")),
      T.LocalMove(b, Engine.Vector3(4, 5, 6), 0.5):SetEase(Engine.Ease.Linear):OnComplete(note("LocalMove")),
      T.Rotate(c, Engine.Quaternion.Euler(0, 90, 0), 0.5):OnComplete(note("Rotate")),
      T.Rotate(d, Engine.Vector3(0, 0, 45), 0.5):SetEase(Engine.Ease.InOutSine):OnComplete(note("RotateEuler")),
      T.LookAt(e, Engine.Vector3(5, 0, 5), 0.5):SetEase(Engine.Ease.OutSine):OnComplete(note("LookAt")),
      T.Scale(f, 3, 0.5):SetEase(Engine.Ease.InQuad):OnComplete(note("Scale")),
      T.Fill(image, 0.25, 0.5):SetEase(Engine.Ease.OutQuad):OnComplete(note("Fill")),
      T.AnchorPos(rect, Engine.Vector2(10.4, -7.6), 0.5):SetSnapping(true):OnComplete(note("AnchorPos")),
      T.Color(label, Engine.Color(0, 0, 1, 1), 0.5):SetEase(Engine.Ease.InOutQuad):OnComplete(note("Color")),
      T.Value(0, 100, 0.5, function(v) values.n = v end):OnComplete(note("Number")),
      T.Value(Engine.Vector2(0, 0), Engine.Vector2(1, 2), 0.5, function(v) values.v2 = v end):OnComplete(note("V2")),
      T.Value(5, 9, 0.25, function(v) values.yoyo = v end):SetLoops(2, Engine.LoopType.Yoyo):OnComplete(note("Yoyo")),
      T.Value(Engine.Vector3(0, 0, 0), Engine.Vector3(1, 2, 3), 0.5, function(v) values.v3 = v end)
        :SetDelay(0.25):SetUnscaled(true):OnComplete(note("V3")),
    }
    for _, t in ipairs(made) do assert(t:IsActive()) end
    assert(made[1] == made[1] and made[1] ~= made[2])
  )lua");
  Step(30);
  // Tweens ending in the same frame call back in the order they were made. V3 is absent, as its
  // delay still holds it back.
  EXPECT_EQ(Calls(), "Move@30 LocalMove@30 Rotate@30 RotateEuler@30 LookAt@30 Scale@30 Fill@30 AnchorPos@30 "
                     "Color@30 Number@30 V2@30 Yoyo@30");
  Step(15);
  EXPECT_EQ(Eval<std::string>("calls[#calls]"), "V3@45");
  // End values are compared exactly where the tween must land on its target; only rotations and
  // the look direction get a tolerance. Snapping rounds (10.4, -7.6) to (10, -8). The look target
  // is level with e along x, so its forward becomes +x. The second yoyo loop returns to the start
  // value, 5.
  Run(R"lua(
    local function near(x, y) return math.abs(x - y) < 1e-4 end
    assert(a.position == Engine.Vector3(1, 2, 3) and b.localPosition == Engine.Vector3(4, 5, 6))
    assert(Engine.Quaternion.Angle(c.rotation, Engine.Quaternion.Euler(0, 90, 0)) < 0.01)
    assert(Engine.Quaternion.Angle(d.rotation, Engine.Quaternion.Euler(0, 0, 45)) < 0.01)
    assert(near(e.forward.x, 1) and near(e.forward.z, 0), tostring(e.forward))
    assert(f.localScale == Engine.Vector3(3, 3, 3) and image.fillAmount == 0.25)
    assert(rect.anchoredPosition == Engine.Vector2(10, -8), tostring(rect.anchoredPosition))
    assert(label.color == Engine.Color(0, 0, 1, 1))
    assert(values.n == 100 and values.v2 == Engine.Vector2(1, 2) and values.v3 == Engine.Vector3(1, 2, 3))
    assert(values.yoyo == 5, "back where it began")
  )lua");
}

TEST_F(TweenScripts, KillAndCompleteReachTweensByTweenAndByTarget) {
  // The trail's delay of 0.2 seconds is 12 frames, so at frame 6 it has not begun and its fill
  // amount is still the initial 1.
  Run(R"lua(
    hp = Engine.GameObject("hp"):AddComponent(Engine.Image)
    trail = Engine.GameObject("trail"):AddComponent(Engine.Image)
    Engine.Tween.Fill(hp, 0.5, 1):OnComplete(note("hp"))
    Engine.Tween.Fill(trail, 0.5, 0.5):SetDelay(0.2):OnComplete(note("trail"))
    count = Engine.Tween.Value(0, 10, 1, function(v) shown = math.floor(v) end):OnComplete(note("count"))
    gone = Engine.GameObject("gone")
    unit = Engine.GameObject("unit")
    Engine.Tween.Move(unit.transform, Engine.Vector3(1, 0, 0), 1):SetLink(hp):OnComplete(note("unit"))
  )lua");
  Step(6);
  // Kill accepts the game object although the tween was made on its transform, and returns how
  // many tweens it ended. Killing leaves the value where it is; completing jumps to the end value
  // and runs the callback at once. A finished tween answers false to both, and a destroyed or nil
  // target matches nothing.
  Run(R"lua(
    assert(Engine.Tween.Kill(unit) == 1, "its transform's tween")
    assert(Engine.Tween.Complete(hp) == 1 and hp.fillAmount == 0.5)
    assert(Engine.Tween.Kill(trail) == 1 and trail.fillAmount == 1)
    assert(count:Complete() and shown == 10 and not count:IsActive())
    assert(count:Kill() == false and count:Complete() == false)
    Engine.Object.DestroyImmediate(gone)
    assert(Engine.Tween.Kill(gone) == 0 and Engine.Tween.Kill(nil) == 0)
  )lua");
  // Runs past every original end time, so a killed tween that still lived, or a completed one that
  // ran again, would add a note.
  Step(60);
  EXPECT_EQ(Calls(), "hp@6 count@6");
}

TEST_F(TweenScripts, ACallbackThatFailsOrKillsOthersSkipsNoneAndRepeatsNone) {
  // Four of the tweens fall due in frame 30. The first callback kills one that is due in the same
  // pass and completes another that has 2.5 seconds left, then raises an error, so the list of
  // tweens changes while it is being worked through.
  Run(R"lua(
    local function node(name) return Engine.GameObject(name).transform end
    local to = Engine.Vector3(1, 0, 0)
    local victim, later
    Engine.Tween.Move(node("a"), to, 0.5):OnComplete(function()
      note("a")()
      assert(victim:Kill())
      assert(later:Complete())
      error("a broke")
    end)
    Engine.Tween.Move(node("b"), to, 0.5):OnComplete(function() note("b")() error("b broke too") end)
    victim = Engine.Tween.Move(node("victim"), to, 0.5):OnComplete(note("victim"))
    Engine.Tween.Move(node("c"), to, 0.5):OnComplete(note("c"))
    later = Engine.Tween.Move(node("later"), to, 3):OnComplete(function()
      note("later")()
      assert(later:Complete() == false, "already completing")
    end)
  )lua");
  Step(30);
  // later runs nested inside a's callback, hence its place before b. victim was killed before its
  // turn, and neither error keeps c from completing.
  EXPECT_EQ(Calls(), "a@30 later@30 b@30 c@30");
  EXPECT_TRUE(log_.Contains("Tween on-complete callback failed: [string"));
  EXPECT_TRUE(log_.Contains("a broke"));
  EXPECT_TRUE(log_.Contains("b broke too"));
  // The script's traceback is logged along with the message.
  EXPECT_TRUE(log_.Contains("stack traceback"));
  // later would have ended by itself at frame 180; going to frame 230 shows that its early
  // completion was its only one.
  Step(200);
  EXPECT_EQ(Calls(), "a@30 later@30 b@30 c@30");
  // Tweens whose callbacks raised errors are removed like the others.
  EXPECT_EQ(E().System<TweenSystem>().RunningCount(), 0u);
}

TEST_F(TweenScripts, ATweenMadeInACompletionCallbackStartsNextFrame) {
  // The second tween is made on the same target while the first is still completing.
  Run(R"lua(
    node = Engine.GameObject("node").transform
    Engine.Tween.Move(node, Engine.Vector3(1, 0, 0), 0.5):OnComplete(function()
      note("out")()
      Engine.Tween.Move(node, Engine.Vector3(0, 0, 0), 0.5):SetEase(Engine.Ease.Linear):OnComplete(note("back"))
    end)
  )lua");
  Step(30);
  EXPECT_EQ(Calls(), "out@30");
  // The new tween has not moved the node within the frame that made it.
  EXPECT_TRUE(Eval<bool>("node.position == Engine.Vector3(1, 0, 0)"));
  Step(15);
  // Frames 31 to 45 are 15 of its 30 frames, so the linear ease is exactly halfway from 1 to 0.
  EXPECT_NEAR(Eval<double>("node.position.x"), 0.5, 1e-4);
  Step(15);
  EXPECT_EQ(Calls(), "out@30 back@60");
}

TEST_F(TweenScripts, UnscaledTweensRunWhileTheGameIsPaused) {
  // Both tweens last 0.5 seconds, but only the unscaled one sees time pass at scale 0. Its
  // callback then sets the scale to 0.3, as a script leaving a pause would.
  Run(R"lua(
    Engine.Time.timeScale = 0
    local root = Engine.GameObject("root").transform
    Engine.Tween.Move(root, Engine.Vector3(0, 0, 13), 0.5):SetUnscaled(true):SetEase(Engine.Ease.InSine)
      :OnComplete(function() note("focus")() Engine.Time.timeScale = 0.3 end)
    Engine.Tween.Value(0, 1, 0.5, function(v) paused = v end):OnComplete(note("paused"))
  )lua");
  Step(30);
  EXPECT_EQ(Calls(), "focus@30");
  // The scaled tween has gained nothing by frame 30, even though the scale was raised during that
  // frame.
  EXPECT_EQ(Eval<double>("paused"), 0.0);
}

TEST_F(TweenScripts, SequencesRunStepsInOrderWithCallbacksBetween) {
  // The steps take 18, 48 and 6 frames (0.3, 0.8 and 0.1 seconds), so the callbacks are due at
  // frames 18 and 72. SetUnscaled is set on the sequence alone and carries its steps through the
  // zero time scale.
  Run(R"lua(
    icon = Engine.GameObject("icon"):AddComponent(Engine.RectTransform)
    local s = Engine.Tween.Sequence()
    s:Append(Engine.Tween.AnchorPos(icon, Engine.Vector2(30.3, -20.7), 0.3):SetSnapping(true))
     :AppendCallback(note("burst"))
     :Append(Engine.Tween.AnchorPos(icon, Engine.Vector2(-100, 200), 0.8))
     :AppendInterval(0.1)
     :AppendCallback(function() note("arrived")() assert(icon.anchoredPosition == Engine.Vector2(-100, 200)) end)
     :OnComplete(note("flight"))
    s:SetUnscaled(true)
    Engine.Time.timeScale = 0
    flight = s
  )lua");
  Step(18);
  EXPECT_EQ(Calls(), "burst@18");
  // The first step snaps (30.3, -20.7) to whole units, and the next has not moved the icon yet.
  EXPECT_TRUE(Eval<bool>("icon.anchoredPosition == Engine.Vector2(30, -21)"));
  Step(54);
  // The last appended callback runs before the sequence's own completion callback in the same
  // frame.
  EXPECT_EQ(Calls(), "burst@18 arrived@72 flight@72");
  EXPECT_FALSE(Eval<bool>("flight:IsActive()"));
  // Asking a sequence to loop is reported in the log, yet the chain continues and the sequence
  // stays active.
  Run("assert(Engine.Tween.Sequence():SetLoops(2):IsActive())");
  EXPECT_TRUE(log_.Contains("sequences play once"));
}

TEST_F(TweenScripts, FunctionsOfAClosedMachineAreNotCalled) {
  Run(R"lua(
    node = Engine.GameObject("node").transform
    Engine.Tween.Move(node, Engine.Vector3(1, 0, 0), 0.5):OnComplete(note("moved"))
    Engine.Tween.Value(0, 1, 0.5, function(v) end)
  )lua");
  // Lets both tweens get under way, so the machine closes in the middle of their run.
  Step(3);
  Stop();  // the scripts' machine closes; the engine runs on
  // With the 3 frames before, this passes the 30 frames both tweens need, so a setter or
  // completion callback would have come due.
  Step(30);
  TweenSystem& tweens = E().System<TweenSystem>();
  EXPECT_EQ(tweens.RunningCount(), 0u);
  // A call into the closed machine would show up as a failed callback in the log.
  EXPECT_FALSE(log_.Contains("failed"));
}

TEST_F(TweenScripts, HotfixReplacesTweenFunctionsAndSettings) {
  // The replacement reaches the built-in through hotfix.original, as calling Fill by name would
  // enter the replacement again. It turns 0.25 into 0.75 and 1 second into 0.5. The replaced
  // SetDelay only counts and returns self, which keeps the chain going and drops the 5 second
  // delay.
  Run(R"lua(
    hotfix.set("Engine.Tween", "Fill", function(image, to, duration)
      return hotfix.original("Engine.Tween", "Fill", image, 1 - to, duration / 2)
    end)
    hotfix.set("Engine.Tweener", "SetDelay", function(self, s) delays = (delays or 0) + 1 return self end)
    image = Engine.GameObject("image"):AddComponent(Engine.Image)
    image.fillAmount = 0
    Engine.Tween.Fill(image, 0.25, 1):SetDelay(5):OnComplete(note("fill"))
  )lua");
  // Completion at frame 30 proves both replacements: the unpatched call would need 6 seconds, 360
  // frames.
  Step(30);
  EXPECT_EQ(Calls(), "fill@30");
  EXPECT_EQ(Eval<double>("image.fillAmount"), 0.75);
  EXPECT_EQ(Eval<int>("delays"), 1);
  Run(R"lua(
    hotfix.clear("Engine.Tween", "Fill")
    hotfix.clear("Engine.Tweener", "SetDelay")
  )lua");
  EXPECT_EQ(hotfix::MissingSlots(), std::vector<std::string>{});
}

}  // namespace
