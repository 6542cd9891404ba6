#pragma once
// A trail behind a moving object. While emitting, after the frame's updates (LateUpdate)
// it records the object's position as a new point whenever the object has moved at least
// minVertexDistance from the newest point (the first point at once); every point lives
// `time` game seconds and then goes, oldest first. The renderer draws from the oldest
// point to the newest, widths and colours as for every strip (StripRenderer), and on to
// the object while emitting. Clear removes every point (an object moved from far away,
// taken again from a pool, leaves no streak).
//
// At most kMaxPoints points: beyond, the oldest goes first. No allocation per frame once
// the trail has been as long as it gets.

#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/StripRenderer.h"

namespace engine {

class TrailRenderer final : public StripRenderer {
  SCRIPT_CLASS(TrailRenderer)

 public:
  static constexpr int kMaxPoints = 4096;

  struct Point {
    Vector3 position;
    double time = 0;  // game time it was recorded at
  };

  TrailRenderer();
  std::string_view TypeName() const override { return "TrailRenderer"; }

  float Time() const {
    HOTFIX(Time);
    return time_;
  }
  void SetTime(float seconds) {
    HOTFIX(SetTime, seconds);
    time_ = seconds > 0 ? seconds : 0;
  }
  float MinVertexDistance() const {
    HOTFIX(MinVertexDistance);
    return minVertexDistance_;
  }
  void SetMinVertexDistance(float d) {
    HOTFIX(SetMinVertexDistance, d);
    minVertexDistance_ = d > 0 ? d : 0;
  }
  bool Emitting() const {
    HOTFIX(Emitting);
    return emitting_;
  }
  void SetEmitting(bool on) {
    HOTFIX(SetEmitting, on);
    emitting_ = on;
  }

  int PositionCount() const {
    HOTFIX(PositionCount);
    return int(points_.size());
  }
  // Point `index`, 0 the oldest; the zero vector out of range.
  Vector3 GetPosition(int index) const;
  std::vector<Vector3> GetPositions() const;
  const std::vector<Point>& Points() const { return points_; }
  void Clear() {
    HOTFIX(Clear);
    points_.clear();
  }

  void LateUpdate() override;

 private:
  float time_ = 5;
  float minVertexDistance_ = 0.1f;
  bool emitting_ = true;
  std::vector<Point> points_;
};

}  // namespace engine
