/*
 * Turns a screen point into a world-space line, meets that line with a rectangle's plane, and
 * expresses the hit in the rectangle's own axes. The two public conversions into a rectangle place
 * it and its parents first, then build the line and intersect; the containment test goes through
 * the local one. The ui_detail functions skip the placement, so their caller must have the layout
 * up to date. No state is kept between calls.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Where the line (or, with `forwardOnly`, the ray) from `origin` along `direction` meets
// the plane through `point` with normal `normal`.
bool MeetPlane(Vector3 origin, Vector3 direction, Vector3 point, Vector3 normal, bool forwardOnly, Vector3& out) {
  const float den = glm::dot(direction, normal);
  // A line parallel to the plane never crosses it, and dividing by a den this small would throw
  // the hit towards infinity.
  if (std::abs(den) < 1e-12f) return false;
  const float t = glm::dot(point - origin, normal) / den;
  // t counts in lengths of direction from origin, so a negative value is a hit behind the start of
  // the ray.
  if (forwardOnly && t < 0) return false;
  out = origin + direction * t;
  return true;
}

// The rectangle's plane is that of its Transform's x and y axes through its origin; a
// world point in it is a·x + b·y from the origin, which gives the local point (a, b)
// without inverting the Transform (x and y need not be at right angles).
bool MeetRectangle(const RectTransform& rect, const ui_detail::ScreenLine& line, Vector3& world, Vector2& local) {
  // Columns 0, 1 and 3 of the matrix are the world images of the local x axis, y axis and origin.
  // The axes keep their scale, which is why the result comes out in local units.
  const Matrix4x4& m = rect.GetTransform().LocalToWorldMatrix();
  const Vector3 x(m[0]), y(m[1]), origin(m[3]);
  const Vector3 normal = glm::cross(x, y);
  if (glm::dot(normal, normal) < 1e-24f) return false;  // scaled flat: no plane
  Vector3 hit;
  if (!MeetPlane(line.origin, line.direction, origin, normal, line.forwardOnly, hit)) return false;
  const Vector3 d = hit - origin;
  const float xx = glm::dot(x, x), xy = glm::dot(x, y), yy = glm::dot(y, y);
  // Dotting d = a·x + b·y with x and with y gives two equations in a and b, solved here by
  // determinants. With x = (2, 0, 0), y = (0, 4, 0) and d = (6, 4, 0): det = 4·16 = 64, dx = 12,
  // dy = 16, so a = 12·16/64 = 3 and b = 16·4/64 = 1.
  const float det = xx * yy - xy * xy;
  if (std::abs(det) < 1e-24f) return false;
  const float dx = glm::dot(d, x), dy = glm::dot(d, y);
  // The out values are written only once every test has passed, which leaves them untouched on
  // failure.
  local = {(dx * yy - dy * xy) / det, (dy * xx - dx * xy) / det};
  world = hit;
  return true;
}

}  // namespace

ui_detail::ScreenLine ui_detail::LineThrough(Vector2 screenPoint, const Camera* cam) {
  // The line starts at z = 0 but is not limited to forward hits, so a rectangle at a negative z is
  // met as well.
  if (!cam) return {Vector3(screenPoint, 0), math::kForward, false};
  const Ray ray = cam->ScreenPointToRay(Vector3(screenPoint, 0));
  return {ray.origin, ray.direction, true};
}

bool ui_detail::LocalPointOnRectangle(const RectTransform& rect, const ScreenLine& line, Vector2& localPoint) {
  Vector3 world;
  return MeetRectangle(rect, line, world, localPoint);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                             Vector3& worldPoint) {
  HOTFIX_STATIC(ScreenPointToWorldPointInRectangle, rect, screenPoint, cam, worldPoint);
  if (!rect) return false;
  // MeetRectangle reads the Transform's matrix as it stands, so a pending layout change above the
  // rectangle has to be applied before it.
  rect->PlaceWithParents();
  Vector2 local;
  return MeetRectangle(*rect, ui_detail::LineThrough(screenPoint, cam), worldPoint, local);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                             Vector2& localPoint) {
  HOTFIX_STATIC(ScreenPointToLocalPointInRectangle, rect, screenPoint, cam, localPoint);
  if (!rect) return false;
  rect->PlaceWithParents();
  return ui_detail::LocalPointOnRectangle(*rect, ui_detail::LineThrough(screenPoint, cam), localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam) {
  HOTFIX_STATIC(RectangleContainsScreenPoint, rect, screenPoint, cam);
  Vector2 local;
  // A null rect already fails in the conversion, before the rectangle is read below.
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
  return rect->GetRect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(Camera* cam, Vector3 worldPoint) {
  HOTFIX_STATIC(WorldToScreenPoint, cam, worldPoint);
  // Mirrors LineThrough without a camera: world x and y are the screen pixels, and z is dropped.
  if (!cam) return {worldPoint.x, worldPoint.y};
  const Vector3 s = cam->WorldToScreenPoint(worldPoint);
  return {s.x, s.y};
}

void RectTransformUtility::Bind(reflect::ClassBuilder<RectTransformUtility>& c) {
  c.Namespace("Engine").Doc(
      "Conversions between screen points and interface rectangles, through the camera the rectangle is seen by "
      "(its canvas's eventCamera; nil for an overlay canvas).");
  // Params names the inputs alone; the out reference reaches scripts as a second result after the
  // bool, as the Doc text lists them.
  c.Static("ScreenPointToWorldPointInRectangle", &RectTransformUtility::ScreenPointToWorldPointInRectangle)
      .Params({"rect", "screenPoint", "cam"})
      .Doc("ok, worldPoint: where the point's ray meets the rectangle's plane; false when it does not");
  c.Static("ScreenPointToLocalPointInRectangle", &RectTransformUtility::ScreenPointToLocalPointInRectangle)
      .Params({"rect", "screenPoint", "cam"})
      .Doc("ok, localPoint: that point in the rectangle's own space (from its pivot)");
  c.Static("RectangleContainsScreenPoint", &RectTransformUtility::RectangleContainsScreenPoint)
      .Params({"rect", "screenPoint", "cam"});
  c.Static("WorldToScreenPoint", &RectTransformUtility::WorldToScreenPoint).Params({"cam", "worldPoint"})
      .Doc("through the camera, or (x, y) without one");
}

}  // namespace engine
