#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Where the line (or, with `forwardOnly`, the ray) from `origin` along `direction` meets
// the plane through `point` with normal `normal`.
bool MeetPlane(Vector3 origin, Vector3 direction, Vector3 point, Vector3 normal, bool forwardOnly, Vector3& out) {
  const float den = glm::dot(direction, normal);
  if (std::abs(den) < 1e-12f) return false;
  const float t = glm::dot(point - origin, normal) / den;
  if (forwardOnly && t < 0) return false;
  out = origin + direction * t;
  return true;
}

bool WorldPointOnRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam, Vector3& worldPoint) {
  const Transform& t = rect.GetTransform();
  const Vector3 normal = t.Rotation() * math::kForward;
  if (cam) {
    const Ray ray = cam->ScreenPointToRay(Vector3(screenPoint, 0));
    return MeetPlane(ray.origin, ray.direction, t.Position(), normal, true, worldPoint);
  }
  return MeetPlane(Vector3(screenPoint, 0), math::kForward, t.Position(), normal, false, worldPoint);
}

}  // namespace

bool ui_detail::LocalPointOnRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam, Vector2& localPoint) {
  Vector3 world;
  if (!WorldPointOnRectangle(rect, screenPoint, cam, world)) return false;
  const Vector3 local = rect.GetTransform().InverseTransformPoint(world);
  localPoint = {local.x, local.y};
  return true;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                             Vector3& worldPoint) {
  HOTFIX_STATIC(ScreenPointToWorldPointInRectangle, rect, screenPoint, cam, worldPoint);
  if (!rect) return false;
  rect->PlaceWithParents();
  return WorldPointOnRectangle(*rect, screenPoint, cam, worldPoint);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                             Vector2& localPoint) {
  HOTFIX_STATIC(ScreenPointToLocalPointInRectangle, rect, screenPoint, cam, localPoint);
  if (!rect) return false;
  rect->PlaceWithParents();
  return ui_detail::LocalPointOnRectangle(*rect, screenPoint, cam, localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam) {
  HOTFIX_STATIC(RectangleContainsScreenPoint, rect, screenPoint, cam);
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
  return rect->GetRect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(Camera* cam, Vector3 worldPoint) {
  HOTFIX_STATIC(WorldToScreenPoint, cam, worldPoint);
  if (!cam) return {worldPoint.x, worldPoint.y};
  const Vector3 s = cam->WorldToScreenPoint(worldPoint);
  return {s.x, s.y};
}

void RectTransformUtility::Bind(reflect::ClassBuilder<RectTransformUtility>& c) {
  c.Namespace("Engine").Doc(
      "Conversions between screen points and interface rectangles, through the camera the rectangle is seen by "
      "(its canvas's eventCamera; nil for an overlay canvas).");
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
