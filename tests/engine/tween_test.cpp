// Tweens from the host: each kind's end value and timing, eases, delays, unscaled time,
// loops, snapping, kill and complete by tween and by target, destroyed targets,
// callbacks that change other tweens while tweens complete, and sequences.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "support/EngineFixture.h"
#include "support/MathExpect.h"

using namespace engine;

namespace {

using testsupport::ExpectNear;

// Overloads the ExpectNear brought in by the using-declaration above, so a Vector2 is compared
// component by component under the same name.
void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

// Angle in degrees between two rotations (0 when they are one).
float Apart(Quaternion a, Quaternion b) { return math::Angle(a, b); }

// Tests read time as frame numbers: a frame lasts 1/60 s, so a tween of 0.5 s made before the
// first Step should report "@30". calls_ keeps the entries in the order the callbacks ran, so
// comparing it checks order, timing and count at once.
class TweenTest : public testsupport::EngineTest {
 protected:
  Transform& Node(const char* name) { return GameObject::Create(name).GetTransform(); }
  template <class T>
  T& Widget(const char* name) {
    return GameObject::Create(name).AddComponent<T>();
  }
  // A callback that writes "what@frame" into calls_.
  std::function<void()> Note(std::string what) {
    // The frame is read when the callback runs, not when Note is called, and the label is copied
    // into the closure. The closure holds this, so it must not be called after the fixture is
    // gone.
    return [this, what] { calls_.push_back(what + "@" + std::to_string(Time::FrameCount())); };
  }
  TweenSystem& Tweens() { return E().System<TweenSystem>(); }

  std::vector<std::string> calls_;
  // Exceptions thrown in callbacks and setters don't reach the test body; the captured log is
  // where tests see that they were reported.
  testsupport::LogCapture log_;
};

using Strings = std::vector<std::string>;

TEST_F(TweenTest, EasesFollowTheirCurvesAndEndExactly) {
  // ease, value at a quarter, value at a half
  const struct {
    Ease ease;
    // Worked by hand: OutQuad at a quarter is 1 - 0.75 * 0.75 = 0.4375, and InOutQuad there is 2 *
    // 0.25 * 0.25 = 0.125. Later tests reuse 0.4375 and 0.75 for tweens that set no ease.
    float quarter, half;
  } cases[] = {
      {Ease::Linear, 0.25f, 0.5f},
      {Ease::InSine, 1 - std::cos(math::kPi / 8), 1 - std::cos(math::kPi / 4)},
      {Ease::OutSine, std::sin(math::kPi / 8), std::sin(math::kPi / 4)},
      {Ease::InOutSine, 0.5f * (1 - std::cos(math::kPi / 4)), 0.5f},
      {Ease::InQuad, 0.0625f, 0.25f},
      {Ease::OutQuad, 0.4375f, 0.75f},
      {Ease::InOutQuad, 0.125f, 0.5f},
  };
  for (auto c : cases) {
    SCOPED_TRACE(int(c.ease));
    EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.quarter, 1e-6f);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-6f);
    // The ends are compared exactly, unlike the points between, because a finished tween must land
    // on its value without rounding error.
    EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
    // Times outside 0 to 1 clamp to the nearer end, so a step that overshoots the duration can't
    // carry a value past its target.
    EXPECT_EQ(EaseValue(c.ease, 7.0f), 1.0f);
    EXPECT_EQ(EaseValue(c.ease, -1.0f), 0.0f);
  }
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, EveryKindEndsOnItsValueOnTimeAndTheyCompleteInTheOrderMade) {
  Transform& parent = Node("parent");
  // The parent is moved and turned so that world and local positions differ. With an unmoved
  // parent, a Move that wrote local coordinates would still pass.
  parent.SetPosition({100, 0, 0});
  parent.SetRotation(math::Euler(0, 90, 0));
  Transform& moved = Node("moved");
  moved.SetParent(&parent, false);
  Transform& local = Node("local");
  local.SetParent(&parent, false);
  Transform& rotated = Node("rotated");
  Transform& turned = Node("turned");
  Transform& looking = Node("looking");
  // The target point {1, 0, -9} lies 10 units along -z from here, so the expected forward is {0,
  // 0, -1}. Standing off the origin shows that the direction is taken from the object's own
  // position.
  looking.SetPosition({1, 0, 1});
  Transform& scaled = Node("scaled");
  Transform& scaledAll = Node("scaledAll");
  Image& image = Widget<Image>("image");
  Image& tinted = Widget<Image>("tinted");
  Text& label = Widget<Text>("label");
  RectTransform& rect = Widget<RectTransform>("rect");
  // The setters below write to these locals by reference, so they are declared outside the table
  // and outlive the tweens.
  float number = 0;
  Vector2 pair{0.0f};
  Vector3 triple{0.0f};

  // name, the tween (0.5 s), whether its target holds the end value
  const struct {
    const char* name;
    // A factory rather than a finished tween: nothing is made until the loop below runs, so the
    // tweens are made one after another in table order.
    std::function<Tweener()> make;
    // Most checks compare exactly. Going from 10 to 0.1f by interpolation alone could miss by a
    // rounding error, so the last write has to be the end value itself.
    std::function<void()> expectEnd;
  } cases[] = {
      {"Move", [&] { return Tween::Move(moved, {1, 2, 3}, 0.5f); }, [&] { ExpectNear(moved.Position(), {1, 2, 3}); }},
      {"LocalMove", [&] { return Tween::LocalMove(local, {1, 2, 3}, 0.5f); },
       [&] { EXPECT_EQ(local.LocalPosition(), Vector3(1, 2, 3)); }},
      {"Rotate", [&] { return Tween::Rotate(rotated, math::Euler(0, 120, 0), 0.5f); },
       [&] { EXPECT_LT(Apart(rotated.Rotation(), math::Euler(0, 120, 0)), 0.01f); }},
      {"RotateEuler", [&] { return Tween::Rotate(turned, Vector3(30, 0, 0), 0.5f); },
       [&] { EXPECT_LT(Apart(turned.Rotation(), math::Euler(30, 0, 0)), 0.01f); }},
      {"LookAt", [&] { return Tween::LookAt(looking, {1, 0, -9}, 0.5f); },
       [&] { ExpectNear(looking.Forward(), {0, 0, -1}); }},
      {"Scale", [&] { return Tween::Scale(scaled, Vector3(2, 3, 4), 0.5f); },
       [&] { EXPECT_EQ(scaled.LocalScale(), Vector3(2, 3, 4)); }},
      {"ScaleUniform", [&] { return Tween::Scale(scaledAll, 0.5f, 0.5f); },
       [&] { EXPECT_EQ(scaledAll.LocalScale(), Vector3(0.5f)); }},
      {"Fill", [&] { return Tween::Fill(image, 0.3f, 0.5f); }, [&] { EXPECT_EQ(image.FillAmount(), 0.3f); }},
      {"AnchorPos", [&] { return Tween::AnchorPos(rect, {-40, 25}, 0.5f); },
       [&] { EXPECT_EQ(rect.AnchoredPosition(), Vector2(-40, 25)); }},
      {"ImageColor", [&] { return Tween::Color(tinted, engine::Color(1, 0, 0, 0.5f), 0.5f); },
       [&] { EXPECT_EQ(tinted.GetColor(), engine::Color(1, 0, 0, 0.5f)); }},
      {"TextColor", [&] { return Tween::Color(label, engine::Color::Green(), 0.5f); },
       [&] { EXPECT_EQ(label.GetColor(), engine::Color::Green()); }},
      {"Float", [&] { return Tween::Value(10.0f, 0.1f, 0.5f, [&](float v) { number = v; }); },
       [&] { EXPECT_EQ(number, 0.1f); }},
      {"Vector2", [&] { return Tween::Value(Vector2(0), Vector2(0.3f, 7), 0.5f, [&](Vector2 v) { pair = v; }); },
       [&] { EXPECT_EQ(pair, Vector2(0.3f, 7)); }},
      {"Vector3", [&] { return Tween::Value(Vector3(1), Vector3(-1, 0.7f, 2), 0.5f, [&](Vector3 v) { triple = v; }); },
       [&] { EXPECT_EQ(triple, Vector3(-1, 0.7f, 2)); }},
  };
  Strings expected;
  for (auto& c : cases) {
    c.make().OnComplete(Note(c.name));
    expected.push_back(std::string(c.name) + "@30");
  }
  Step(29);  // 29/60 s: none has ended
  EXPECT_EQ(calls_, Strings{});
  EXPECT_EQ(Tweens().RunningCount(), std::size(cases));
  Step();  // 30/60 s
  // All of them end in the same frame, so this also fixes the order of their callbacks: the order
  // in which they were made.
  EXPECT_EQ(calls_, expected);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.expectEnd();
  }
  EXPECT_EQ(Tweens().RunningCount(), 0u);
  Step(3);  // nothing more is written or called
  EXPECT_EQ(calls_.size(), std::size(cases));
}

// Makes a tween from its Update in one chosen frame, as the battle components do.
class Mover : public Component {
 public:
  int64_t frame = 0;
  // Must be set before the chosen frame comes, since calling an empty std::function throws.
  std::function<void()> make;
  void Update() override {
    if (Time::FrameCount() == frame) make();
  }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameFirstMovesInTheNext) {
  Transform& node = Node("node");
  Mover& mover = node.GetGameObject().AddComponent<Mover>();
  mover.frame = 5;
  mover.make = [&] { Tween::Move(node, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(Note("moved")); };
  // The fifth frame's Update makes the tween. Had it also advanced in that frame, the position
  // below would already have left the origin.
  Step(5);
  EXPECT_EQ(node.Position(), Vector3(0, 0, 0));  // made at game time 5/60: no time has passed for it
  Step();
  // One frame of 1/60 s out of 0.5 s is 1/30 of the way.
  ExpectNear(node.Position(), {1 / 30.0f, 0, 0});
  Step(29);
  EXPECT_EQ(calls_, Strings{"moved@35"});  // at game time 35/60 = 5/60 + 0.5
}

TEST_F(TweenTest, BetweenItsEndsATweenFollowsItsEaseFromWhereItStarted) {
  Transform& a = Node("a");
  Transform& b = Node("b");
  Transform& r = Node("r");
  Tween::Move(a, {60, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Tween::Move(b, {60, 0, 0}, 1.0f);  // the default ease
  Tween::Rotate(r, math::Euler(0, 90, 0), 1.0f).SetEase(Ease::InSine);
  Transform& shortWay = Node("shortWay");
  // Rotations take the shorter arc. From 0 to 340 that is -20 degrees, so a quarter of the time
  // gives -5, read back as 355.
  Tween::Rotate(shortWay, Vector3(0, 340, 0), 1.0f).SetEase(Ease::Linear);  // 20 degrees back, not 340 on
  Transform& across = Node("across");
  across.SetRotation(math::Euler(0, 170, 0));
  // The direction {-1, -5.67128} in x and z is 10 degrees past straight back, as 1 / 5.67128 is
  // the tangent of 10 degrees. From 170 to 190, a quarter of the way is 175.
  Tween::LookAt(across, {-1, 0, -5.67128f}, 1.0f).SetEase(Ease::Linear);  // towards 190: on through 180
  // The start value is read at the first step, not when the tween is made. From {0, 6, 0} to {60,
  // 0, 0}, a quarter of the way is {15, 4.5, 0}; y would stay 0 if the start had been stored
  // earlier.
  a.SetPosition({0, 6, 0});  // before the first step: the tween starts from here
  Step(15);
  ExpectNear(a.Position(), {15, 4.5f, 0});
  ExpectNear(b.Position(), {60 * 0.4375f, 0, 0});
  EXPECT_NEAR(math::EulerAngles(r.Rotation()).y, 90 * (1 - std::cos(math::kPi / 8)), 0.01f);
  EXPECT_NEAR(math::EulerAngles(shortWay.Rotation()).y, 355, 0.01f);
  EXPECT_NEAR(math::EulerAngles(across.Rotation()).y, 175, 0.01f);
  Step(45);
  EXPECT_NEAR(math::EulerAngles(across.Rotation()).y, 190, 0.01f);
}

TEST_F(TweenTest, ADelayWaitsAndTheStartValueIsReadWhenItEnds) {
  Image& bar = Widget<Image>("bar");
  // The delay comes on top of the duration: 0.2 + 0.5 s is 42 frames, hence "trail@42" below.
  Tween::Fill(bar, 0.2f, 0.5f).SetDelay(0.2f).SetEase(Ease::Linear).OnComplete(Note("trail"));
  Step(6);
  bar.SetFillAmount(0.8f);  // during the delay
  Step(6);                  // 12 frames: the delay has just passed
  // The tween has written nothing during its delay, or the value set from outside would have been
  // overwritten.
  EXPECT_EQ(bar.FillAmount(), 0.8f);
  Step(15);  // a quarter second in: halfway from 0.8
  // Halfway from 0.8 to 0.2 is 0.5, which holds only if the start was read after the delay and not
  // when the tween was made.
  EXPECT_NEAR(bar.FillAmount(), 0.5f, 1e-4f);
  Step(14);
  EXPECT_EQ(calls_, Strings{});
  Step();
  EXPECT_EQ(calls_, Strings{"trail@42"});
  EXPECT_EQ(bar.FillAmount(), 0.2f);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheTimeScaleIsZero) {
  Transform& game = Node("game");
  Transform& real = Node("real");
  Time::SetTimeScale(0);
  Tween::Move(game, {10, 0, 0}, 0.5f).OnComplete(Note("game"));
  // SetUnscaled covers the delay as well: 0.1 + 0.5 s of real time is 36 frames, though game time
  // stands still.
  Tween::Move(real, {10, 0, 0}, 0.5f).SetUnscaled(true).SetDelay(0.1f).OnComplete(Note("real"));
  Step(36);
  EXPECT_EQ(calls_, Strings{"real@36"});
  EXPECT_EQ(real.Position(), Vector3(10, 0, 0));
  EXPECT_EQ(game.Position(), Vector3(0, 0, 0));
  // Each frame now adds 1/120 s of game time, so 0.5 s takes 60 frames and the tween ends in frame
  // 36 + 60 = 96. The frames at scale zero count for nothing.
  Time::SetTimeScale(0.5f);  // game time at half speed: a second of frames for 0.5 s
  Step(59);
  EXPECT_EQ(calls_.size(), 1u);
  Step();
  EXPECT_EQ(calls_, (Strings{"real@36", "game@96"}));
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  float restart = 0, yoyo = 0, endless = 0;
  // The loop count is the total number of passes, so two passes of 0.5 s end in frame 60, and the
  // callback runs once, after the last pass.
  Tween::Value(0.0f, 10.0f, 0.5f, [&](float v) { restart = v; }).SetEase(Ease::Linear).SetLoops(2).OnComplete(Note("restart"));
  Tween::Value(0.0f, 10.0f, 0.5f, [&](float v) { yoyo = v; })
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete(Note("yoyo"));
  Tweener forever = Tween::Value(0.0f, 10.0f, 0.5f, [&](float v) { endless = v; })
                        .SetEase(Ease::Linear)
                        .SetLoops(-1, LoopType::Yoyo)
                        .OnComplete(Note("endless"));
  Step(15);
  EXPECT_NEAR(restart, 5, 1e-3f);
  EXPECT_NEAR(yoyo, 5, 1e-3f);
  Step(30);  // three quarters through: the second loop is halfway
  EXPECT_NEAR(restart, 5, 1e-3f);
  EXPECT_NEAR(yoyo, 5, 1e-3f);
  // 51 frames are 0.85 s, which is 0.35 s into the second pass or 0.7 of it: 7 when restarting, 10
  // - 7 = 3 on the way back.
  Step(6);  // 51 frames: 0.1 s into the second loop's second half
  EXPECT_NEAR(restart, 7, 1e-3f);
  EXPECT_NEAR(yoyo, 3, 1e-3f);
  Step(9);
  EXPECT_EQ(calls_, (Strings{"restart@60", "yoyo@60"}));
  EXPECT_EQ(restart, 10);
  EXPECT_EQ(yoyo, 0);  // an even yoyo ends where it began
  Step(600);
  EXPECT_TRUE(forever.IsActive());
  Step(40);  // 700 frames, 11.67 s: on its way back in its 24th loop
  // An endless tween can still be completed by hand. 700 / 30 is 23.3, so 23 passes are done and
  // the 24th runs back towards 0; completing ends that pass and calls the callback.
  EXPECT_TRUE(forever.Complete());
  EXPECT_EQ(endless, 0);  // the end of that loop
  EXPECT_EQ(calls_.back(), "endless@700");
}

TEST_F(TweenTest, SnappingWritesWholeUnits) {
  RectTransform& icon = Widget<RectTransform>("icon");
  Transform& node = Node("node");
  Image& bar = Widget<Image>("bar");
  Tween::AnchorPos(icon, {10.6f, -3.4f}, 0.3f).SetSnapping(true).SetEase(Ease::Linear);
  Tween::Move(node, {3.3f, 0, 0}, 0.3f).SetSnapping(true).SetEase(Ease::Linear);
  Tween::Fill(bar, 0.5f, 0.3f).SetSnapping(true).SetEase(Ease::Linear);  // fills are not snapped
  // Set after the tween is made but before its first step, so the fill starts from 0. After 17 of
  // 18 frames it is about 0.47, plainly not a whole number.
  bar.SetFillAmount(0);
  for (int i = 0; i < 17; ++i) {
    Step();
    Vector2 p = icon.AnchoredPosition();
    EXPECT_EQ(p, glm::round(p)) << i;
    EXPECT_EQ(node.Position().x, std::round(node.Position().x)) << i;
  }
  EXPECT_GT(bar.FillAmount(), 0.0f);
  EXPECT_LT(bar.FillAmount(), 0.5f);
  EXPECT_NE(bar.FillAmount(), std::round(bar.FillAmount()));
  Step();
  // The end value is snapped too: 10.6 becomes 11 and -3.4 becomes -3, so a snapping tween need
  // not end on the value it was given.
  EXPECT_EQ(icon.AnchoredPosition(), Vector2(11, -3));
  EXPECT_EQ(node.Position(), Vector3(3, 0, 0));
  EXPECT_EQ(bar.FillAmount(), 0.5f);
}

TEST_F(TweenTest, KillStopsWhereItIsAndCompleteEndsAtOnce) {
  Transform& a = Node("a");
  Transform& b = Node("b");
  Tweener killed = Tween::Move(a, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete(Note("killed"));
  Tweener completed = Tween::Move(b, {10, 0, 0}, 1.0f).OnComplete(Note("completed"));
  Step(30);
  EXPECT_TRUE(killed.IsActive());
  EXPECT_TRUE(killed.Kill());
  EXPECT_FALSE(killed.IsActive());
  EXPECT_FALSE(killed.Kill());
  EXPECT_FALSE(killed.Complete());
  // Complete writes the end value and runs the callback before it returns, so the entry carries
  // frame 30 without another Step.
  EXPECT_TRUE(completed.Complete());
  EXPECT_EQ(calls_, Strings{"completed@30"});
  EXPECT_EQ(b.Position(), Vector3(10, 0, 0));
  EXPECT_FALSE(completed.Complete());
  Step(60);
  ExpectNear(a.Position(), {5, 0, 0});  // left where it was
  EXPECT_EQ(calls_, Strings{"completed@30"});
  // Settings on stale handles change nothing, also once their slots serve new tweens.
  Tweener next = Tween::Move(a, {0, 0, 0}, 1.0f);
  Tweener after = Tween::Move(b, {0, 0, 0}, 1.0f);
  // If a stale handle reached a new tween in its old slot, the 5 s delay would keep that tween
  // from its end in the 60 frames below, and "stale" would be logged.
  for (Tweener stale : {killed, completed}) stale.SetDelay(5).OnComplete(Note("stale"));
  EXPECT_TRUE(next.IsActive() && after.IsActive());
  EXPECT_FALSE(killed == next || killed == after || completed == next || completed == after);
  Step(60);
  EXPECT_EQ(a.Position(), Vector3(0, 0, 0));
  EXPECT_EQ(b.Position(), Vector3(0, 0, 0));
  EXPECT_EQ(calls_, Strings{"completed@30"});
}

TEST_F(TweenTest, KillAndCompleteByTargetReachEveryTweenOnItAndTheSequencesHoldingOne) {
  Image& hp = Widget<Image>("hp");
  Image& other = Widget<Image>("other");
  GameObject& owner = GameObject::Create("owner");
  float counted = 0;
  Tween::Fill(hp, 0.5f, 1.0f).OnComplete(Note("fill"));
  Tween::Color(hp, engine::Color::Red(), 1.0f).OnComplete(Note("color"));
  Tween::Fill(other, 0.5f, 1.0f).OnComplete(Note("other"));
  Tweener seq = Tween::Sequence();
  seq.Append(Tween::Fill(hp, 0.1f, 0.2f)).AppendCallback(Note("step")).OnComplete(Note("seq"));
  // A value tween writes through a function and has no scene object of its own; SetLink gives it
  // one, by which Kill(&owner) finds it.
  Tween::Value(0.0f, 9.0f, 1.0f, [&](float v) { counted = v; }).SetLink(&owner).OnComplete(Note("count"));
  GameObject& unit = GameObject::Create("unit");
  Tween::Move(unit.GetTransform(), {1, 0, 0}, 1.0f).OnComplete(Note("unit moved"));
  Tween::Fill(unit.AddComponent<Image>(), 0.0f, 1.0f).OnComplete(Note("unit filled"));
  Step(6);
  EXPECT_EQ(Tween::Kill(&unit), 2);  // a scene object: the tweens of its components
  // Three: the fill, the colour and the sequence, which counts once although it was found through
  // the tween inside it. The sequence runs its remaining callback and its own on the way.
  EXPECT_EQ(Tween::Complete(&hp), 3);
  EXPECT_EQ(calls_, (Strings{"fill@6", "color@6", "step@6", "seq@6"}));
  EXPECT_EQ(hp.GetColor(), engine::Color::Red());
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(Tween::Kill(&hp), 0);
  EXPECT_EQ(Tween::Kill(&owner), 1);
  EXPECT_EQ(Tween::Kill(nullptr), 0);
  const float countedThen = counted;
  Step(60);
  EXPECT_EQ(counted, countedThen);
  // The tween on the other image is untouched by the calls above and ends at its normal time.
  EXPECT_EQ(calls_, (Strings{"fill@6", "color@6", "step@6", "seq@6", "other@60"}));
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsSilently) {
  GameObject& later = GameObject::Create("later");
  GameObject& now = GameObject::Create("now");
  GameObject& linked = GameObject::Create("linked");
  GameObject& held = GameObject::Create("held");
  int writes = 0;
  Tween::Move(later.GetTransform(), {1, 0, 0}, 0.5f).OnComplete(Note("later"));
  Tween::Move(now.GetTransform(), {1, 0, 0}, 0.5f).OnComplete(Note("now"));
  Tween::Value(0.0f, 1.0f, 0.5f, [&](float) { ++writes; }).SetLink(&linked).OnComplete(Note("linked"));
  // The held object is the target of the first step only, yet its loss ends the whole sequence:
  // "between" and "seq" aren't called either.
  Tweener seq = Tween::Sequence()
                    .Append(Tween::Move(held.GetTransform(), {1, 0, 0}, 0.25f))
                    .AppendCallback(Note("between"))
                    .OnComplete(Note("seq"));
  Step(10);
  Object::Destroy(&later);  // gone at the end of the next frame; its tween stops at once
  Object::DestroyImmediate(&now);
  Object::Destroy(&linked);
  Object::Destroy(&held);
  // Taken right after the Destroy calls, so even a single later write to the linked value would
  // show.
  const int writesThen = writes;
  Step(60);
  EXPECT_EQ(writes, writesThen);
  EXPECT_EQ(calls_, Strings{});
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(Tweens().RunningCount(), 0u);
}

TEST_F(TweenTest, CompletingATweenWhoseTargetWasDestroyedCallsNothing) {
  GameObject& go = GameObject::Create("go");
  Tweener t = Tween::Move(go.GetTransform(), {1, 0, 0}, 0.5f).OnComplete(Note("moved"));
  Tween::Scale(go.GetTransform(), 2.0f, 0.5f).OnComplete(Note("scaled"));
  Step();
  Object::Destroy(&go);
  // The object is marked destroyed but still exists until the frame ends. Complete reports false,
  // runs no callback and ends the tween, which is why the call by target below finds only the
  // other one.
  EXPECT_FALSE(t.Complete());
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(Tween::Complete(&go.GetTransform()), 1);  // the scale tween: found, and stopped silently
  Step();
  EXPECT_EQ(calls_, Strings{});
}

TEST_F(TweenTest, CallbacksMayKillCompleteAndMakeTweensWhileTweensComplete) {
  Transform& a = Node("a");
  Transform& b = Node("b");
  Transform& c = Node("c");
  Transform& d = Node("d");
  Transform& e = Node("e");
  // Declared first because a's callback captures them by reference. They are assigned after that
  // callback is written but before it can run.
  Tweener tc, td, te;
  Tween::Move(a, {1, 0, 0}, 0.5f).OnComplete([&] {
    Note("a")();
    EXPECT_TRUE(tc.Kill());       // ends this frame too, later in the order
    EXPECT_TRUE(td.Complete());   // a long one: completes here, once
    // Even with a duration of zero, a tween made while others complete waits for the next frame: e
    // stays at the origin in frame 30 and ends in frame 31.
    te = Tween::Move(e, {1, 0, 0}, 0.0f).OnComplete(Note("e"));  // moves next frame
    // Thrown last, after the other calls. The exception is logged, and b still completes in the
    // same frame.
    throw std::runtime_error("a's callback broke");
  });
  Tweener tb = Tween::Move(b, {1, 0, 0}, 0.5f);
  tb.OnComplete([&] {
    Note("b")();
    EXPECT_FALSE(tb.Complete());  // its own: already ending
    EXPECT_FALSE(td.Kill());
  });
  tc = Tween::Move(c, {1, 0, 0}, 0.5f).OnComplete(Note("c"));
  td = Tween::Move(d, {1, 0, 0}, 5.0f).OnComplete(Note("d"));
  Step(30);
  // "d" comes before "b" because td completes inside a's callback. "c" is missing because it was
  // killed before its turn came.
  EXPECT_EQ(calls_, (Strings{"a@30", "d@30", "b@30"}));
  EXPECT_EQ(e.Position(), Vector3(0, 0, 0));
  EXPECT_TRUE(log_.Contains("Tween on-complete callback failed: a's callback broke"));
  Step();
  EXPECT_EQ(calls_, (Strings{"a@30", "d@30", "b@30", "e@31"}));
  EXPECT_EQ(e.Position(), Vector3(1, 0, 0));
  EXPECT_LT(c.Position().x, 1.0f);  // killed before its last step
  // Its last write was in frame 29 of 30: with the default ease, 1 - (1/30) * (1/30) is about
  // 0.9989.
  EXPECT_GT(c.Position().x, 0.99f);
  Step(10);
  EXPECT_EQ(calls_.size(), 4u);
}

TEST_F(TweenTest, ASetterThatFailsOrKillsItsTweenStopsItWithoutItsCallback) {
  int calls = 0;
  Tween::Value(0.0f, 1.0f, 0.5f, [&](float) {
    // Fails on the third write. The count staying at 3 shows that the setter isn't called again
    // after it throws.
    if (++calls == 3) throw std::runtime_error("no such label");
  }).OnComplete(Note("third"));
  Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) {
    // The exact comparison works because the last write is exactly 1. Even when only that write
    // fails, the tween counts as failed and its on-complete callback is skipped.
    if (v == 1) throw std::runtime_error("the last write broke");
  }).OnComplete(Note("last"));
  Tweener self;
  // The lambda captures self by reference and runs only once tweens step, when the assignment is
  // done and the handle is the tween's own.
  self = Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) {
    if (v == 1) self.Kill();
  }).OnComplete(Note("killed"));
  Step(40);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(calls_, Strings{});
  EXPECT_TRUE(log_.Contains("Tween setter failed: no such label"));
  EXPECT_TRUE(log_.Contains("Tween setter failed: the last write broke"));
  EXPECT_EQ(Tweens().RunningCount(), 0u);
}

TEST_F(TweenTest, ASequenceRunsItsStepsInOrderEachStartingWhereTheLastEnded) {
  RectTransform& icon = Widget<RectTransform>("icon");
  Transform& root = Node("root");
  std::vector<Vector2> arrived;
  icon.SetAnchoredPosition({100, 100});
  Tweener fly = Tween::Sequence();
  // Written out in frames: this leg takes 18, the next 6 of delay and 48 of movement, then come 15
  // of interval. The Join shares the start of the second leg and doesn't lengthen it, as its 12
  // frames end first.
  fly.Append(Tween::AnchorPos(icon, {0.4f, 0.6f}, 0.3f).SetSnapping(true).OnComplete(Note("burst")))
      .Append(Tween::AnchorPos(icon, {-50, 20}, 0.8f).SetDelay(0.1f).OnComplete([&] {
        Note("home")();
        arrived.push_back(icon.AnchoredPosition());
      }))
      .Join(Tween::Move(root, {0, 9, 0}, 0.2f).OnComplete(Note("joined")))
      .AppendInterval(0.25f)
      .AppendCallback(Note("flown"))
      .OnComplete(Note("sequence"));
  Step(18);
  EXPECT_EQ(icon.AnchoredPosition(), Vector2(0, 1));  // the first leg snapped its end
  EXPECT_EQ(calls_, Strings{"burst@18"});
  Step(6);  // the second leg waits its delay; the joined tween started with it
  ExpectNear(icon.AnchoredPosition(), {0, 1});
  EXPECT_EQ(calls_, (Strings{"burst@18"}));
  Step(6);
  EXPECT_EQ(calls_, (Strings{"burst@18", "joined@30"}));
  EXPECT_EQ(root.Position(), Vector3(0, 9, 0));
  Step(18);  // halfway through the second leg, which started where the first ended
  // The second leg starts from the snapped {0, 1}, not from {0.4, 0.6}. Half its time with the
  // default ease is 0.75 of the way: x = -37.5, y = 1 + 19 * 0.75 = 15.25.
  ExpectNear(icon.AnchoredPosition(), {-50 * 0.75f, 1 + 19 * 0.75f});
  Step(23);
  EXPECT_EQ(calls_.back(), "joined@30");
  Step();  // 0.3 + 0.1 + 0.8 s = 72 frames
  EXPECT_EQ(calls_.back(), "home@72");
  EXPECT_EQ(arrived, std::vector<Vector2>{Vector2(-50, 20)});
  Step(14);
  EXPECT_EQ(calls_.back(), "home@72");
  Step();  // and the interval of 0.25 s
  // A callback step takes no time, so "flown" and the sequence's own callback share frame 87, in
  // that order.
  EXPECT_EQ(calls_, (Strings{"burst@18", "joined@30", "home@72", "flown@87", "sequence@87"}));
  EXPECT_FALSE(fly.IsActive());
}

TEST_F(TweenTest, KillingOrCompletingATweenOfASequenceActsOnTheWholeSequence) {
  Transform& a = Node("a");
  Transform& b = Node("b");
  Tweener first = Tween::Move(a, {1, 0, 0}, 0.5f).OnComplete(Note("first"));
  Tweener second = Tween::Move(b, {2, 0, 0}, 0.5f).OnComplete(Note("second"));
  Tweener seq = Tween::Sequence().Append(first).AppendCallback(Note("between")).Append(second).OnComplete(Note("seq"));
  Step(3);
  // Completing the second tween first finishes the one before it and the callback between them, so
  // the order of the steps holds whichever tween the call came through.
  EXPECT_TRUE(second.Complete());  // not its turn yet: the sequence completes in order
  EXPECT_EQ(calls_, (Strings{"first@3", "between@3", "second@3", "seq@3"}));
  EXPECT_EQ(b.Position(), Vector3(2, 0, 0));
  EXPECT_FALSE(seq.IsActive());

  Tweener third = Tween::Move(a, {5, 0, 0}, 0.5f).OnComplete(Note("third"));
  Tweener other = Tween::Sequence().Append(third).AppendCallback(Note("after")).OnComplete(Note("other"));
  Step(3);
  EXPECT_TRUE(third.Kill());
  EXPECT_FALSE(other.IsActive());
  Step(60);
  // Still the four entries of the first sequence: killing one tween of a sequence drops the
  // callbacks of its steps and its own.
  EXPECT_EQ(calls_.size(), 4u);
  EXPECT_LT(a.Position().x, 5.0f);
}

TEST_F(TweenTest, SequenceCallbacksMayStopTheirOwnSequence) {
  Transform& a = Node("a");
  Tweener seq = Tween::Sequence();
  seq.AppendCallback([&] {
       Note("first")();
       // Called from inside a running step. The move jumps to its end, and the later callbacks run
       // before this returns, so the four entries all carry frame 1.
       EXPECT_TRUE(seq.Complete());  // runs the remaining steps now, each once
     })
      .Append(Tween::Move(a, {1, 0, 0}, 1.0f).OnComplete(Note("move")))
      .AppendCallback(Note("last"))
      .OnComplete(Note("seq"));
  Tweener stopper = Tween::Sequence();
  stopper.AppendCallback([&] { stopper.Kill(); }).AppendCallback(Note("never"));
  Step();
  EXPECT_EQ(calls_, (Strings{"first@1", "move@1", "last@1", "seq@1"}));
  EXPECT_EQ(a.Position(), Vector3(1, 0, 0));
  // Longer than the 1 s move, so a step left running or called a second time would add an entry.
  Step(70);
  EXPECT_EQ(calls_.size(), 4u);
  // A tween belongs to one sequence; a sequence never to itself.
  Tweener s1 = Tween::Sequence();
  Tweener s2 = Tween::Sequence();
  Tweener t = Tween::Move(a, {0, 0, 0}, 0.1f);
  s1.Append(t).Append(s2);
  // Both appends are refused: s1 already holds s2, so taking it in would close a circle, and t
  // already belongs to s1. The 20 frames below show that s1 still runs to its end.
  s2.Append(s1).Append(t);
  EXPECT_TRUE(log_.Contains("a tween belongs to one sequence at most"));
  Step(20);
  EXPECT_EQ(a.Position(), Vector3(0, 0, 0));
  EXPECT_FALSE(s1.IsActive());
}

TEST_F(TweenTest, EndedTweensLeaveTheirRecordsToNewOnes) {
  Transform& node = Node("node");
  // 0.05 s is 3 frames, so the 5 steps below end the whole batch and free its records.
  for (int i = 0; i < 300; ++i) Tween::Move(node, {float(i), 0, 0}, 0.05f);
  Step(5);
  const size_t capacity = Tweens().PoolCapacity();
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 300; ++i) Tween::Move(node, {float(i), 0, 0}, 0.05f);
    Step(5);
  }
  EXPECT_EQ(Tweens().RunningCount(), 0u);
  // Five more batches of 300 fit in the records of the first. If ended tweens kept theirs, the
  // pool would have had to grow.
  EXPECT_EQ(Tweens().PoolCapacity(), capacity);
}

}  // namespace
