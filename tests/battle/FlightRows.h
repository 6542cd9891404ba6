#pragma once
// The table runner of the flight kinds' rows: each row builds its scene on a fresh engine,
// starts one bullet of the kind and steps until its first end (or a frame limit), then
// compares the lines raised until that end and where the bullet is.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BattleFixture.h"

namespace battletest {

struct FlightRow {
  const char* what;
  std::function<void()> scene;
  std::function<void(BulletScriptParam&)> record;
  std::vector<std::string> lines;
  // Where the bullet is at its end (nothing: `check` says).
  std::optional<Vector3> endsAt;
  float tolerance = 1e-3f;
  // When set: the frame on which the end is raised.
  std::optional<int> endFrame = std::nullopt;
  // More to check of where it ended and when.
  std::function<void(Vector3 end, int frame)> check = nullptr;
};

class FlightTest : public BattleTest {
 protected:
  // `base` is the record every row starts from; the bullet starts at `start`.
  void RunRows(const BulletScriptParam& base, Vector3 start, const std::vector<FlightRow>& rows, int maxFrames = 400) {
    for (const FlightRow& row : rows) {
      SCOPED_TRACE(row.what);
      Restart();
      E().SetFrameTime(kFrame);
      if (row.scene) row.scene();
      BulletScript& b = Bullet(start);
      Recorder r;
      r.Watch(b);
      BulletScriptParam p = base;
      if (row.record) row.record(p);
      b.Init(p);
      const int frame = StepUntil([&] { return r.Count("end") > 0; }, maxFrames);
      EXPECT_EQ(r.UntilEnd(), row.lines);
      if (row.endsAt) testsupport::ExpectNear(b.GetTransform().Position(), *row.endsAt, row.tolerance);
      if (row.endFrame) {
        EXPECT_EQ(frame, *row.endFrame);
      }
      if (row.check) row.check(b.GetTransform().Position(), frame);
    }
  }
};

}  // namespace battletest
