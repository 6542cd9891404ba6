/*
 * Keeps a trail of past positions, once per LateUpdate: expired points are cut from the front,
 * then the object's present position may be added at the back. So points_ stays in recording
 * order, which expiry, the cap on its length and GetPosition's index all rely on. Bind gives
 * scripts the same accessors under their property and method names.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

TrailRenderer::TrailRenderer() { HOTFIX_CTOR(); }

Vector3 TrailRenderer::GetPosition(int index) const {
  HOTFIX(GetPosition, index);
  return index >= 0 && size_t(index) < points_.size() ? points_[size_t(index)].position : Vector3(0.0f);
}

std::vector<Vector3> TrailRenderer::GetPositions() const {
  HOTFIX(GetPositions);
  std::vector<Vector3> out;
  out.reserve(points_.size());
  for (const Point& p : points_) out.push_back(p.position);
  return out;
}

void TrailRenderer::LateUpdate() {
  HOTFIX(LateUpdate);
  const double now = engine::Time::State().now;
  // Points are in the order they were recorded, so the expired ones lead.
  auto alive = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.time < time_; });
  // With time_ 5 and now 12, points recorded at 6 and 7 go (12 - 7 is not below 5) and one from
  // 7.5 stays.
  points_.erase(points_.begin(), alive);
  // Tested after the expiry, so a trail that stops emitting still runs out.
  if (!emitting_) return;
  const Vector3 here = GetTransform().Position();
  if (!points_.empty() && glm::distance(points_.back().position, here) < minVertexDistance_) return;
  // Makes room before the append, so the size never passes kMaxPoints.
  if (points_.size() >= size_t(kMaxPoints)) points_.erase(points_.begin());
  points_.push_back({here, now});
}

void TrailRenderer::Bind(reflect::ClassBuilder<TrailRenderer>& c) {
  c.Namespace("Engine").Base<StripRenderer>().Doc(
      "A trail of the positions its object passed, each kept `time` game seconds.");
  c.Constant("MaxPoints", kMaxPoints);
  c.Property("time", &TrailRenderer::Time, &TrailRenderer::SetTime).Doc("game seconds a point lives");
  c.Property("minVertexDistance", &TrailRenderer::MinVertexDistance, &TrailRenderer::SetMinVertexDistance)
      .Doc("how far the object moves before a new point is recorded");
  c.Property("emitting", &TrailRenderer::Emitting, &TrailRenderer::SetEmitting).Doc("records new points (old ones still expire)");
  c.Property("positionCount", &TrailRenderer::PositionCount);
  c.Method("GetPosition", &TrailRenderer::GetPosition).Params({"index"}).Doc("0 the oldest; (0, 0, 0) out of range");
  c.Method("GetPositions", &TrailRenderer::GetPositions).Doc("every point, oldest first");
  c.Method("Clear", &TrailRenderer::Clear).Doc("removes every point");
}

}  // namespace engine
