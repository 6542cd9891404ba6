// Injected input takes effect at the next frame; down and up hold for one frame.

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

class InputTest : public testsupport::EngineTest {};

TEST_F(InputTest, TouchPhasesAcrossFrames) {
  Input& in = E().GetInput();
  in.BeginTouch(3, {100, 200});
  EXPECT_EQ(in.TouchCount(), 0);  // not before the next frame
  // columns: injection before the frame, expected phase, expected delta
  struct Case {
    std::function<void()> inject;
    TouchPhase phase;
    Vector2 delta;
  } cases[] = {
      {[] {}, TouchPhase::Began, {0, 0}},
      {[] {}, TouchPhase::Stationary, {0, 0}},
      {[&] { in.MoveTouch(3, {110, 190}); }, TouchPhase::Moved, {10, -10}},
      {[&] { in.EndTouch(3); }, TouchPhase::Ended, {0, 0}},
  };
  for (const Case& c : cases) {
    c.inject();
    Step();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 3);
    EXPECT_EQ(in.GetTouch(0).phase, c.phase);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, c.delta);
  }
  Step();
  EXPECT_EQ(in.TouchCount(), 0);
}

TEST_F(InputTest, ATouchThatEndsBeforeAFrameSeesItStillBegins) {
  Input& in = E().GetInput();
  in.BeginTouch(1, {10, 10});
  in.MoveTouch(1, {12, 10});
  in.EndTouch(1);
  in.BeginTouch(1, {50, 50});  // a second tap of the same finger waits behind the first
  in.EndTouch(1);
  in.BeginTouch(2, {90, 90});
  // columns per frame: finger 1's phase and position, finger 2 present
  struct Frame {
    TouchPhase phase;
    Vector2 position;
    bool second;
  } frames[] = {
      {TouchPhase::Began, {12, 10}, true},
      {TouchPhase::Ended, {12, 10}, true},
      {TouchPhase::Began, {50, 50}, true},
      {TouchPhase::Ended, {50, 50}, true},
  };
  auto finger = [&](int id) -> const Touch* {
    for (const Touch& t : in.Touches()) {
      if (t.fingerId == id) return &t;
    }
    return nullptr;
  };
  for (const Frame& f : frames) {
    Step();
    const Touch* first = finger(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->phase, f.phase);
    EXPECT_EQ(first->position, f.position);
    EXPECT_EQ(finger(2) != nullptr, f.second);
  }
  Step();
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 2);
}

TEST_F(InputTest, KeysAndButtonsGoDownAndUpForOneFrame) {
  Input& in = E().GetInput();
  in.SetKey(KeyCode::Escape, true);
  in.SetMouseButton(0, true);
  Step();
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.GetKey(KeyCode::Escape));
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  Step();
  EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.GetKey(KeyCode::Escape));
  in.SetKey(KeyCode::Escape, false);
  Step();
  EXPECT_TRUE(in.GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(in.GetMouseButton(5));
}

}  // namespace
