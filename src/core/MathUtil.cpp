/*
 * Intersects two segments by solving p1 + t(p2 - p1) = p3 + s(p4 - p3) with cross products,
 * dividing only once a hit is certain.
 */
#include "core/MathUtil.h"

#include <cmath>

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace core {

bool MathUtil::getCrossPoint(float p1_x, float p1_y, float p2_x, float p2_y, float p3_x, float p3_y, float p4_x, float p4_y,
                             engine::Vector2& result) {
  HOTFIX_STATIC(getCrossPoint, p1_x, p1_y, p2_x, p2_y, p3_x, p3_y, p4_x, p4_y, result);
  result = {0.0f, 0.0f};
  const float dx = p2_x - p1_x, dy = p2_y - p1_y;
  const float ex = p4_x - p3_x, ey = p4_y - p3_y;
  const float den = dx * ey - dy * ex;
  // Parallel segments, overlapping ones too, and segments of zero length give no point.
  if (den == 0.0f) return false;
  const bool denPositive = den > 0;
  const float ox = p1_x - p3_x, oy = p1_y - p3_y;
  // `s` and `t` are still multiplied by `den`. A sign opposite to it means before a segment's
  // start, a larger size means past its end. For (0,0)-(2,2) and (0,2)-(2,0), den is -8 and both
  // are -4, so k is 0.5 and the point (1, 1).
  const float s = dx * oy - dy * ox;
  if ((s < 0) == denPositive) return false;
  const float t = oy * ex - ox * ey;
  if (denPositive == (t < 0) || std::fabs(s) > std::fabs(den) || std::fabs(t) > std::fabs(den)) return false;
  const float k = t / den;
  result = {p1_x + dx * k, p1_y + dy * k};
  return true;
}

void MathUtil::Bind(engine::reflect::ClassBuilder<MathUtil>& c) {
  c.Doc("Plane geometry helpers.");
  c.Static("getCrossPoint", &MathUtil::getCrossPoint)
      .Params({"p1_x", "p1_y", "p2_x", "p2_y", "p3_x", "p3_y", "p4_x", "p4_y"})
      .Doc("`local ok, point = MathUtil.getCrossPoint(...)`: whether the segments p1-p2 and p3-p4 meet, and where; (0, 0) when not");
}

}  // namespace core
