#pragma once
// Conversions between screen points and interface rectangles.
//
// `cam` is the camera through which the rectangle is seen (its canvas's eventCamera):
// with a camera, a screen point stands for the camera's ray through it (see Camera), and
// the conversions answer where that ray meets the rectangle's plane; they fail (false,
// the out value untouched) when the ray runs along the plane or meets it behind the ray's
// start. Without a camera (overlay canvases, whose world units are screen pixels) a
// screen point (x, y) stands for the line through (x, y, 0) along +z, which meets every
// plane that does not contain that direction. A local point is in the rectangle's own
// space (origin at its pivot), as RectTransform.rect is. A null rectangle fails. Each
// lays out the rectangle and those above it first (RectTransform::PlaceWithParents).

#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
  SCRIPT_CLASS(RectTransformUtility)

 public:
  static bool ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam, Vector3& worldPoint);
  static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam, Vector2& localPoint);
  // The point lies in the rectangle (minimum edges included, maximum edges not).
  static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam);
  // The screen point of a world point: through the camera, or (x, y) without one.
  static Vector2 WorldToScreenPoint(Camera* cam, Vector3 worldPoint);
};

namespace ui_detail {
// What a screen point stands for (see above): a ray from a camera, or a line along +z.
struct ScreenLine {
  Vector3 origin;
  Vector3 direction;
  bool forwardOnly;
};
ScreenLine LineThrough(Vector2 screenPoint, const Camera* cam);
// The local point where the line meets a rectangle as it is placed now (no layout first).
bool LocalPointOnRectangle(const RectTransform& rect, const ScreenLine& line, Vector2& localPoint);
}  // namespace ui_detail

}  // namespace engine
