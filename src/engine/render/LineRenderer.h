#pragma once
// A line through points that the owner sets: positionCount of them, in world space
// unless useWorldSpace is off (then in the object's space), closed into a loop when
// `loop` is on. Widths and colours as for every strip (StripRenderer).
//
// At most kMaxPositions points: a larger count is logged and clamped, a negative one is
// 0. Reading or writing a point outside 0 ..< positionCount is logged and does nothing
// (a read gives the zero vector). New points start at the zero vector.

#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/StripRenderer.h"

namespace engine {

class LineRenderer final : public StripRenderer {
  SCRIPT_CLASS(LineRenderer)

 public:
  static constexpr int kMaxPositions = 65536;

  LineRenderer();
  std::string_view TypeName() const override { return "LineRenderer"; }

  int PositionCount() const {
    HOTFIX(PositionCount);
    return int(positions_.size());
  }
  void SetPositionCount(int count);
  Vector3 GetPosition(int index) const;
  void SetPosition(int index, Vector3 position);
  // Every point, in order.
  const std::vector<Vector3>& GetPositions() const {
    HOTFIX(GetPositions);
    return positions_;
  }
  // Replaces every point: the count becomes the list's (clamped as above).
  void SetPositions(const std::vector<Vector3>& positions);

  bool UseWorldSpace() const {
    HOTFIX(UseWorldSpace);
    return useWorldSpace_;
  }
  void SetUseWorldSpace(bool on) {
    HOTFIX(SetUseWorldSpace, on);
    useWorldSpace_ = on;
  }
  bool Loop() const {
    HOTFIX(Loop);
    return loop_;
  }
  void SetLoop(bool on) {
    HOTFIX(SetLoop, on);
    loop_ = on;
  }

 private:
  bool InRange(int index, std::string_view what) const;
  std::vector<Vector3> positions_;
  bool useWorldSpace_ = true;
  bool loop_ = false;
};

}  // namespace engine
