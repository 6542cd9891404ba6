// Line renderers (points set by their owner, widths and colours along them) and trail
// renderers (points recorded as their object moves, expiring after their time).

#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/ScriptFixture.h"

using namespace engine;

namespace {

class Strips : public testsupport::ScriptTest {};

TEST_F(Strips, ALineHoldsItsPointsAndRefusesIndexesOutsideThem) {
  auto& line = GameObject::Create("AimLine").AddComponent<LineRenderer>();
  EXPECT_EQ(line.PositionCount(), 0);
  // Adds three zeroed points. The middle one is left unset so that the read below shows its
  // starting value.
  line.SetPositionCount(3);
  line.SetPosition(0, {0, 0, 0});
  line.SetPosition(2, {0, 0, 5});
  EXPECT_EQ(line.GetPosition(1), Vector3(0, 0, 0)) << "new points start at zero";
  EXPECT_EQ(line.GetPosition(2), Vector3(0, 0, 5));

  line.SetPosition(3, {1, 1, 1});
  // A read outside the line gives a zero vector and a write outside it is dropped. Both are logged
  // with the index and the count, and neither changes the line's length.
  EXPECT_EQ(line.GetPosition(-1), Vector3(0, 0, 0));
  EXPECT_TRUE(log_.Contains("LineRenderer 'AimLine': setting point 3 is out of range (positionCount 3)"));
  EXPECT_TRUE(log_.Contains("LineRenderer 'AimLine': reading point -1 is out of range (positionCount 3)"));

  line.SetPositions({{1, 0, 0}, {2, 0, 0}});
  EXPECT_EQ(line.PositionCount(), 2) << "the count follows the list";
  // A negative count is taken as zero and empties the line.
  line.SetPositionCount(-4);
  EXPECT_EQ(line.PositionCount(), 0);
  line.SetPositionCount(1 << 30);
  // 1 << 30 is the 1073741824 of the message. The count is cut to the limit, so a huge request
  // does not become a huge allocation.
  EXPECT_EQ(line.PositionCount(), LineRenderer::kMaxPositions);
  EXPECT_TRUE(log_.Contains("1073741824 points asked for; a line holds at most 65536"));
}

TEST_F(Strips, WidthsAndColoursRunFromStartToEnd) {
  auto& line = GameObject::Create("Beam").AddComponent<LineRenderer>();
  line.SetStartWidth(0.2f);
  line.SetEndWidth(1.0f);
  line.SetWidthMultiplier(2);
  line.SetStartColor(Color::Red());
  line.SetEndColor(Color(1, 0, 0, 0));
  // columns: fraction along the line, width, alpha
  struct Row {
    // Width is the blend of both ends times the multiplier: halfway, (0.2 + 1.0) / 2 x 2 = 1.2.
    // Fractions outside 0 to 1 take the nearer end, so -1 gives 0.4 and 3 gives 2.0.
    float t, width, alpha;
  } rows[] = {{0, 0.4f, 1}, {0.5f, 1.2f, 0.5f}, {1, 2.0f, 0}, {-1, 0.4f, 1}, {3, 2.0f, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.t);
    EXPECT_FLOAT_EQ(line.WidthAt(r.t), r.width);
    EXPECT_FLOAT_EQ(line.ColorAt(r.t).a, r.alpha);
  }
  line.SetStartWidth(-1);
  // A negative width is stored as zero, not as its absolute value.
  EXPECT_EQ(line.StartWidth(), 0);
}

TEST_F(Strips, ATrailRecordsWhereItsObjectWentAndForgetsAfterItsTime) {
  GameObject& go = GameObject::Create("Bullet");
  auto& trail = go.AddComponent<TrailRenderer>();
  trail.SetTime(0.5f);
  trail.SetMinVertexDistance(1);
  Step();
  // Asserted because the positions are read by index further down.
  ASSERT_EQ(trail.PositionCount(), 1) << "the first point at once";
  // Moves shorter than the minimum distance add nothing; a longer one adds a point.
  go.GetTransform().SetPosition({0, 0, 0.5f});
  Step();
  EXPECT_EQ(trail.PositionCount(), 1);
  go.GetTransform().SetPosition({0, 0, 1.5f});
  Step();
  // The new place is 1.5 from the one recorded point, past the minimum of 1. The stop at 0.5 in
  // between left no point of its own.
  ASSERT_EQ(trail.PositionCount(), 2);
  EXPECT_EQ(trail.GetPosition(1), Vector3(0, 0, 1.5f));
  EXPECT_EQ(trail.GetPosition(0), Vector3(0, 0, 0)) << "oldest first";

  // Points go after `time` game seconds, oldest first: the first was recorded in frame 1,
  // the second in frame 3; frame 32 is a little more than 0.5 s after the first.
  Step(29);
  // After 3 + 29 = 32 frames the first point is 31 frames old and has expired; the second is 29
  // frames old and remains.
  EXPECT_EQ(trail.PositionCount(), 1);
  EXPECT_EQ(trail.GetPosition(0), Vector3(0, 0, 1.5f));

  trail.SetEmitting(false);
  // Farther than the minimum distance, so this move would have added a point had the trail been
  // emitting.
  go.GetTransform().SetPosition({0, 0, 9});
  Step(30);
  EXPECT_EQ(trail.PositionCount(), 0) << "not emitting: old points still expire, none is added";

  trail.SetEmitting(true);
  Step();
  go.GetTransform().SetPosition({5, 0, 9});
  Step();
  // The first frame after switching back on records a point at once, at (0, 0, 9), and the move to
  // x = 5 adds the second.
  EXPECT_EQ(trail.PositionCount(), 2);
  trail.Clear();
  EXPECT_EQ(trail.PositionCount(), 0);
}

TEST_F(Strips, ATrailKeepsAtMostItsMostPointsDroppingTheOldest) {
  GameObject& go = GameObject::Create("Streak");
  auto& trail = go.AddComponent<TrailRenderer>();
  // A long time and no minimum distance rule out expiry and skipped moves, so the cap is the only
  // thing that can remove a point.
  trail.SetTime(1000);
  trail.SetMinVertexDistance(0);
  for (int i = 0; i < TrailRenderer::kMaxPoints + 10; ++i) {
    go.GetTransform().SetPosition({float(i), 0, 0});
    // Points are recorded once a frame, so each move needs a step of its own to be seen.
    Step();
  }
  EXPECT_EQ(trail.PositionCount(), TrailRenderer::kMaxPoints);
  // Ten more points were recorded than fit, so those at x = 0 to 9 are gone and the oldest left is
  // at x = 10.
  EXPECT_EQ(trail.GetPosition(0), Vector3(10, 0, 0));
}

TEST_F(Strips, ScriptsDriveLinesAndTrails) {
  // Positions count from 0 for scripts too: SetPosition(1, ...) sets the second of two points, and
  // all[2] is the third. "trail" is global because it is read after this chunk has ended.
  Run(R"lua(
    local go = Engine.GameObject("Laser")
    local line = go:AddComponent(Engine.LineRenderer)
    line.positionCount = 2
    line:SetPosition(1, Engine.Vector3(0, 0, 10))
    line.startWidth, line.endWidth = 0.5, 0.25
    assert(line:GetPosition(1).z == 10 and line.endWidth == 0.25)
    line:SetPositions({Engine.Vector3(1, 0, 0), Engine.Vector3(2, 0, 0), Engine.Vector3(3, 0, 0)})
    local all = line:GetPositions()
    assert(line.positionCount == 3 and all.Count == 3 and all[2].x == 3, "host lists count from 0")
    assert(line:GetComponent(Engine.Renderer) == line and line.sharedMaterial == nil)

    trail = Engine.GameObject("Tail"):AddComponent(Engine.TrailRenderer)
    trail.time = 2
  )lua");
  Step();
  // The trail records its first point in the first frame, without its object having moved.
  EXPECT_EQ(Eval<int>("trail.positionCount"), 1);
}

}  // namespace
