// The virtual joystick: a finger that goes down becomes the stick, its drag over Radius
// is the tilt (capped at 1, nothing inside the dead zone); a second finger does not take
// it over; without a finger the WASD and arrow keys give unit directions.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/VirtualJoystick.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class JoystickTest : public testsupport::EngineTest {
 protected:
  // Steps a frame and reads the stick.
  Vector2 Read() {
    Step();
    stick_.Update();
    return stick_.Direction();
  }
  VirtualJoystick stick_;
};

TEST_F(JoystickTest, ADraggedFingerTiltsTheStickFromWhereItWentDown) {
  Input& in = E().GetInput();
  stick_.Radius = 100;
  stick_.DeadZone = 0.1f;
  in.BeginTouch(4, {500, 500});
  EXPECT_EQ(Read(), Vector2(0.0f));
  EXPECT_TRUE(stick_.Active());
  EXPECT_EQ(stick_.Origin(), Vector2(500, 500));
  // Columns: finger position, direction read.
  const std::pair<Vector2, Vector2> rows[] = {
      {{550, 500}, {0.5f, 0}},    {{500, 400}, {0, -1}},       {{500, 300}, {0, -1}},
      {{505, 500}, {0, 0}},       {{530, 540}, {0.3f, 0.4f}},  {{800, 900}, {0.6f, 0.8f}},
  };
  for (auto [at, dir] : rows) {
    in.MoveTouch(4, at);
    const Vector2 d = Read();
    EXPECT_NEAR(d.x, dir.x, 1e-5f) << at.x << ", " << at.y;
    EXPECT_NEAR(d.y, dir.y, 1e-5f) << at.x << ", " << at.y;
  }
  // A second finger does not take the stick over.
  in.BeginTouch(5, {100, 100});
  Read();
  EXPECT_EQ(stick_.FingerId(), 4);
  // Lifted: the stick lets go; the other finger, already down, does not become the stick.
  in.EndTouch(4);
  Read();
  EXPECT_EQ(Read(), Vector2(0.0f));
  EXPECT_EQ(stick_.FingerId(), -1);
  EXPECT_FALSE(stick_.Active());
}

TEST_F(JoystickTest, KeysGiveUnitDirectionsWithoutAFinger) {
  Input& in = E().GetInput();
  const float h = std::sqrt(0.5f);
  // Columns: keys held, direction read.
  const std::pair<std::vector<KeyCode>, Vector2> rows[] = {
      {{KeyCode::W}, {0, 1}},
      {{KeyCode::UpArrow}, {0, 1}},
      {{KeyCode::S}, {0, -1}},
      {{KeyCode::A, KeyCode::W}, {-h, h}},
      {{KeyCode::RightArrow, KeyCode::DownArrow}, {h, -h}},
      {{KeyCode::A, KeyCode::D}, {0, 0}},
      {{}, {0, 0}},
  };
  for (const auto& [keys, dir] : rows) {
    for (KeyCode k : {KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D, KeyCode::UpArrow, KeyCode::DownArrow,
                      KeyCode::LeftArrow, KeyCode::RightArrow}) {
      in.SetKey(k, false);
    }
    for (KeyCode k : keys) in.SetKey(k, true);
    const Vector2 d = Read();
    EXPECT_NEAR(d.x, dir.x, 1e-5f) << keys.size() << " keys";
    EXPECT_NEAR(d.y, dir.y, 1e-5f) << keys.size() << " keys";
    EXPECT_EQ(stick_.Active(), dir != Vector2(0.0f)) << "opposite keys cancel out";
  }
}

}  // namespace
