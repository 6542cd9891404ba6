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
