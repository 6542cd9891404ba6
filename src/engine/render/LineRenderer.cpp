/*
 * Keeps a line's points in one vector whose size is the position count, so there is no second
 * count to keep in step. SetPositionCount is where the vector is resized and the limit applied;
 * SetPositions goes through it, and access to single points goes through InRange, which also does
 * the logging. The constructor and script binding of StripRenderer, the base class, live here as
 * well.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"

namespace engine {

StripRenderer::StripRenderer() { HOTFIX_CTOR(); }

LineRenderer::LineRenderer() { HOTFIX_CTOR(); }

// Points below the new count keep their values. Going from 3 to 5 adds two zero vectors; going
// back to 2 drops the tail for good, so growing again brings zeros, not the old points. A negative
// count empties the line without a log entry.
void LineRenderer::SetPositionCount(int count) {
  HOTFIX(SetPositionCount, count);
  if (count > kMaxPositions) {
    Log::Errorf("LineRenderer '{}': {} points asked for; a line holds at most {}", Name(), count, kMaxPositions);
    count = kMaxPositions;
  }
  positions_.resize(size_t(std::max(count, 0)), Vector3(0.0f));
}

// The sign is tested first, so the cast sees only non-negative values. On an empty line every
// index fails, 0 included.
bool LineRenderer::InRange(int index, std::string_view what) const {
  if (index >= 0 && size_t(index) < positions_.size()) return true;
  Log::Errorf("LineRenderer '{}': {} point {} is out of range (positionCount {})", Name(), what, index, positions_.size());
  return false;
}

Vector3 LineRenderer::GetPosition(int index) const {
  HOTFIX(GetPosition, index);
  return InRange(index, "reading") ? positions_[size_t(index)] : Vector3(0.0f);
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  HOTFIX(SetPosition, index, position);
  if (InRange(index, "setting")) positions_[size_t(index)] = position;
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) {
  HOTFIX(SetPositions, positions);
  // Capped at one above the limit, so the size fits an int yet still triggers the log and clamp. A
  // list of 70000 points asks for 65537, is logged with that number and ends at 65536.
  SetPositionCount(int(std::min(positions.size(), size_t(kMaxPositions) + 1)));
  // Counts by the line's size, not the list's: after a clamp the line is shorter, and the surplus
  // points are left out.
  std::copy_n(positions.begin(), positions_.size(), positions_.begin());
}

void StripRenderer::Bind(reflect::ClassBuilder<StripRenderer>& c) {
  c.Namespace("Engine").Base<Renderer>().Doc(
      "A strip through points whose width and colour run from their start values to their end values.");
  c.Property("startWidth", &StripRenderer::StartWidth, &StripRenderer::SetStartWidth).Doc("at the first point; not below 0");
  c.Property("endWidth", &StripRenderer::EndWidth, &StripRenderer::SetEndWidth).Doc("at the last point; not below 0");
  c.Property("widthMultiplier", &StripRenderer::WidthMultiplier, &StripRenderer::SetWidthMultiplier);
  c.Property("startColor", &StripRenderer::StartColor, &StripRenderer::SetStartColor);
  c.Property("endColor", &StripRenderer::EndColor, &StripRenderer::SetEndColor);
  c.Method("WidthAt", &StripRenderer::WidthAt).Params({"t"}).Doc("the width at fraction t (0..1) along the strip");
  c.Method("ColorAt", &StripRenderer::ColorAt).Params({"t"});
}

void LineRenderer::Bind(reflect::ClassBuilder<LineRenderer>& c) {
  c.Namespace("Engine").Base<StripRenderer>().Doc("A line through the points its owner sets.");
  c.Constant("MaxPositions", kMaxPositions);
  c.Property("positionCount", &LineRenderer::PositionCount, &LineRenderer::SetPositionCount)
      .Doc("at most MaxPositions (more is logged and clamped); new points are (0, 0, 0)");
  c.Method("GetPosition", &LineRenderer::GetPosition).Params({"index"}).Doc("from 0; logged and (0, 0, 0) out of range");
  c.Method("SetPosition", &LineRenderer::SetPosition).Params({"index", "position"}).Doc("from 0; logged and ignored out of range");
  // The lambda's deduced return type drops the reference, which makes the copy. Changing the
  // returned list leaves the line alone until it is passed to SetPositions.
  c.Method("GetPositions", [](const LineRenderer& l) { return l.GetPositions(); }).Doc("a copy of every point");
  c.HotfixTypes<const std::vector<Vector3>&>();  // GetPositions, bound through the copying wrapper
  c.Method("SetPositions", &LineRenderer::SetPositions).Params({"positions"}).Doc("every point; the count becomes the list's");
  c.Property("useWorldSpace", &LineRenderer::UseWorldSpace, &LineRenderer::SetUseWorldSpace)
      .Doc("points in world space (else in the object's)");
  c.Property("loop", &LineRenderer::Loop, &LineRenderer::SetLoop).Doc("joins the last point to the first");
}

}  // namespace engine
