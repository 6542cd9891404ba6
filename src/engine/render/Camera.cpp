/*
 * Converts points between world, viewport and screen space, makes picking rays and builds the
 * renderer's matrices for one camera. World points pass through camera space, where z is the
 * distance in front, then to viewport and to pixels; the reverse path undoes each step. All of
 * this rests on the transform's position and rotation, the pixel viewport and the lens settings,
 * which are read afresh at each call. While enabled, the camera is registered with the
 * RenderSystem, where Main looks for it.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// At 0 degrees the tangent would be 0, and WorldToViewportPoint divides by it.
constexpr float kMinFieldOfView = 0.01f;
// Stays below 180, where the tangent of the half angle has no finite value.
constexpr float kMaxFieldOfView = 179.0f;
// Keeps a size of 0 from causing a division by zero in the orthographic formulas.
constexpr float kMinOrthographicSize = 0.00001f;
// A point in the camera's plane is taken this far in front of it.
constexpr float kMinDepth = 1e-7f;
// A perspective projection can't have its near plane at 0: the depth mapping would collapse.
constexpr float kMinPerspectiveNear = 1e-4f;

// Keeps the sign, so a point just behind the camera stays behind: -1e-9 becomes -1e-7, 0 becomes
// 1e-7 and 5 stays 5.
float SafeDepth(float z) {
  if (std::abs(z) >= kMinDepth) return z;
  return z < 0 ? -kMinDepth : kMinDepth;
}

}  // namespace

Camera::Camera() { HOTFIX_CTOR(); }

void Camera::SetRect(Rect r) {
  HOTFIX(SetRect, r);
  // The edges are clipped, not the size, so the part outside the target is cut off: x -0.25 with
  // width 0.5 becomes x 0 with width 0.25. A negative width or height ends as 0.
  float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
  float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
  rect_ = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

// Scales the normalised viewport by the size of the target texture or the screen: the right half
// of a 1920x1080 screen is (960, 0, 960, 1080). Fractions are kept; PixelWidth and PixelHeight
// round.
Rect Camera::PixelRect() const {
  HOTFIX(PixelRect);
  float w, h;
  if (targetTexture_) {
    w = float(targetTexture_->Width());
    h = float(targetTexture_->Height());
  } else {
    w = float(Screen::Width());
    h = float(Screen::Height());
  }
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

int Camera::PixelWidth() const {
  HOTFIX(PixelWidth);
  return int(std::lround(PixelRect().width));
}

int Camera::PixelHeight() const {
  HOTFIX(PixelHeight);
  return int(std::lround(PixelRect().height));
}

float Camera::Aspect() const {
  HOTFIX(Aspect);
  Rect p = PixelRect();
  // The 1 for an empty viewport also protects WorldToViewportPoint, which divides by the aspect.
  return p.width > 0 && p.height > 0 ? p.width / p.height : 1.0f;
}

void Camera::SetFieldOfView(float degrees) {
  HOTFIX(SetFieldOfView, degrees);
  // std::clamp would hand NaN straight back, so the old angle is kept instead.
  fieldOfView_ = std::isnan(degrees) ? fieldOfView_ : std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

// Undoes the translation, then the rotation. The transform's scale is left out, so a scaled parent
// doesn't stretch the view.
Vector3 Camera::ToCameraSpace(Vector3 world) const {
  const Transform& t = GetTransform();
  return glm::inverse(t.Rotation()) * (world - t.Position());
}

Vector3 Camera::FromCameraSpace(Vector3 local) const {
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * local;
}

// For an orthographic size of 5 and an aspect of 2, the camera-space point (5, 0, 10) gives ndc
// (0.5, 0) and the viewport point (0.75, 0.5, 10).
Vector3 Camera::WorldToViewportPoint(Vector3 position) const {
  HOTFIX(WorldToViewportPoint, position);
  const Vector3 v = ToCameraSpace(position);
  const float aspect = Aspect();
  Vector2 ndc;
  if (orthographic_) {
    const float size = std::max(std::abs(orthographicSize_), kMinOrthographicSize);
    ndc = {v.x / (size * aspect), v.y / size};
  } else {
    const float tanHalf = std::tan(fieldOfView_ * 0.5f * math::kDeg2Rad);
    // Only the divisor is adjusted; the returned z is the true one. Behind a perspective camera z
    // is negative and x and y come out mirrored, so callers must check its sign before using them.
    const float z = SafeDepth(v.z);
    ndc = {v.x / (z * tanHalf * aspect), v.y / (z * tanHalf)};
  }
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, v.z};
}

// The inverse of WorldToViewportPoint, with position.z as the distance in front of the camera. In
// perspective x and y grow with z, so at z 0 every viewport point lands on the camera's own
// position.
Vector3 Camera::ViewportToWorldPoint(Vector3 position) const {
  HOTFIX(ViewportToWorldPoint, position);
  const Vector2 ndc{position.x * 2 - 1, position.y * 2 - 1};
  const float aspect = Aspect();
  const float z = position.z;
  Vector3 v;
  if (orthographic_) {
    const float size = std::max(std::abs(orthographicSize_), kMinOrthographicSize);
    v = {ndc.x * size * aspect, ndc.y * size, z};
  } else {
    const float tanHalf = std::tan(fieldOfView_ * 0.5f * math::kDeg2Rad);
    v = {ndc.x * tanHalf * aspect * z, ndc.y * tanHalf * z, z};
  }
  return FromCameraSpace(v);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 position) const {
  HOTFIX(ViewportToScreenPoint, position);
  const Rect p = PixelRect();
  return {p.x + position.x * p.width, p.y + position.y * p.height, position.z};
}

// Subtracts the viewport's corner before dividing, so pixels are counted from the target's corner,
// not the viewport's.
Vector3 Camera::ScreenToViewportPoint(Vector3 position) const {
  HOTFIX(ScreenToViewportPoint, position);
  const Rect p = PixelRect();
  // An empty viewport has its one point at its corner.
  const float x = p.width > 0 ? (position.x - p.x) / p.width : 0.0f;
  const float y = p.height > 0 ? (position.y - p.y) / p.height : 0.0f;
  return {x, y, position.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const {
  HOTFIX(WorldToScreenPoint, position);
  return ViewportToScreenPoint(WorldToViewportPoint(position));
}

// The caller must supply the depth in z; a mouse position with z 0 gives the eye's position in
// perspective, whatever the pixel.
Vector3 Camera::ScreenToWorldPoint(Vector3 position) const {
  HOTFIX(ScreenToWorldPoint, position);
  return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Ray Camera::ViewportPointToRay(Vector3 position) const {
  HOTFIX(ViewportPointToRay, position);
  // The ray starts on the near plane; the z passed in is ignored.
  const Vector3 onNear = ViewportToWorldPoint({position.x, position.y, near_});
  // Orthographic rays are parallel: they differ in origin and share the camera's forward
  // direction.
  if (orthographic_) return Ray(onNear, GetTransform().Forward());
  // Through the eye: the direction of the point on the plane at distance 1, which stays
  // defined when the near plane is at 0.
  return Ray(onNear, ViewportToWorldPoint({position.x, position.y, 1.0f}) - GetTransform().Position());
}

Ray Camera::ScreenPointToRay(Vector3 position) const {
  HOTFIX(ScreenPointToRay, position);
  return ViewportPointToRay(ScreenToViewportPoint(position));
}

// The matrices are for the renderer: scripts have no matrix type, so there is nothing
// for a replacement to give, and these two have no slots.
Matrix4x4 Camera::WorldToCameraMatrix() const {
  const Transform& t = GetTransform();
  const Matrix4x4 pose = math::TRS(t.Position(), t.Rotation(), Vector3(1.0f));
  // Camera space here has +z in front, while glm's projections look along -z, so z is flipped
  // last: a point 10 in front ends at z -10. The pose uses a scale of 1 to agree with
  // ToCameraSpace.
  return glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1)) * glm::inverse(pose);
}

Matrix4x4 Camera::ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
  // Only perspective needs a near plane above 0; an orthographic camera may keep 0 or a negative
  // one.
  const float nearPlane = orthographic_ ? near_ : std::max(near_, kMinPerspectiveNear);
  // Both projections divide by far minus near, so far must be greater: near 0.3 with far 0.3 uses
  // 0.301.
  const float farPlane = far_ > nearPlane ? far_ : nearPlane + 0.001f;
  if (orthographic_) {
    // The same floor as in the point conversions, so what is drawn and what is picked agree.
    const float size = std::max(std::abs(orthographicSize_), kMinOrthographicSize);
    return glm::ortho(-size * aspect, size * aspect, -size, size, nearPlane, farPlane);
  }
  return glm::perspective(fieldOfView_ * math::kDeg2Rad, aspect, nearPlane, farPlane);
}

Camera* Camera::Current() {
  HOTFIX_STATIC(Current);
  // TryCurrent and FindSystem let scripts ask at any time: with no engine or no render system the
  // answer is null.
  Engine* e = Engine::TryCurrent();
  RenderSystem* rs = e ? e->FindSystem<RenderSystem>() : nullptr;
  return rs ? rs->CurrentCamera() : nullptr;
}

Camera* Camera::Main() {
  HOTFIX_STATIC(Main);
  Engine* e = Engine::TryCurrent();
  RenderSystem* rs = e ? e->FindSystem<RenderSystem>() : nullptr;
  if (!rs) return nullptr;
  for (const Ref<Camera>& ref : rs->Cameras()) {
    Camera* cam = ref.Get();
    // An entry's object may be gone, so the pointer is tested before use. With several matches the
    // first in the RenderSystem's list wins.
    if (cam && cam->IsActiveAndEnabled() && cam->CompareTag(kMainCameraTag)) return cam;
  }
  return nullptr;
}

void Camera::OnEnable() {
  HOTFIX(OnEnable);
  // Must be paired with the Unregister in OnDisable, or the list would go on holding a disabled
  // camera.
  Engine::Current().System<RenderSystem>().Register(*this);
}

void Camera::OnDisable() {
  HOTFIX(OnDisable);
  // Looks the system up with a null check, unlike OnEnable, so disabling a camera also works when
  // there is no render system.
  if (auto* rs = Engine::Current().FindSystem<RenderSystem>()) rs->Unregister(*this);
}

// The strings are the names scripts use, so renaming one breaks them even though the C++ still
// builds. Properties given just a getter, such as pixelRect and aspect, are derived from other
// state.
void Camera::Bind(reflect::ClassBuilder<Camera>& c) {
  c.Namespace("Engine").Base<Component>().Doc(
      "Sees the scene in perspective or orthographically and draws it to a viewport of the screen or of its target "
      "texture. Screen points are pixels of the target from its bottom left, viewport points 0..1 of the viewport; "
      "their z is the distance in front of the camera.");
  c.StaticProperty("current", &Camera::Current).Doc("the camera rendering right now (in its pre- and post-render hooks), else nil");
  c.StaticProperty("main", &Camera::Main).Doc("the first enabled camera tagged \"MainCamera\", else nil");
  c.Property("rect", &Camera::GetRect, &Camera::SetRect).Doc("the viewport normalised to the target, clipped to 0..1");
  c.Property("pixelRect", &Camera::PixelRect).Doc("the viewport in pixels of the target");
  c.Property("pixelWidth", &Camera::PixelWidth);
  c.Property("pixelHeight", &Camera::PixelHeight);
  c.Property("aspect", &Camera::Aspect).Doc("the viewport's width over its height (1 when it is empty)");
  c.Property("targetTexture", &Camera::TargetTexture, &Camera::SetTargetTexture)
      .Doc("the texture it renders into instead of the screen; nil for the screen");
  c.Property("clearFlags", &Camera::ClearFlags, &Camera::SetClearFlags);
  c.Property("backgroundColor", &Camera::BackgroundColor, &Camera::SetBackgroundColor);
  c.Property("depth", &Camera::Depth, &Camera::SetDepth).Doc("lower depths render first");
  c.Property("cullingMask", &Camera::CullingMask, &Camera::SetCullingMask).Doc("the layers it draws, one bit per layer");
  c.Property("orthographic", &Camera::Orthographic, &Camera::SetOrthographic);
  c.Property("orthographicSize", &Camera::OrthographicSize, &Camera::SetOrthographicSize).Doc("half the height it sees");
  c.Property("fieldOfView", &Camera::FieldOfView, &Camera::SetFieldOfView).Doc("the vertical opening in degrees, kept within 0.01..179");
  c.Property("nearClipPlane", &Camera::NearClipPlane, &Camera::SetNearClipPlane);
  c.Property("farClipPlane", &Camera::FarClipPlane, &Camera::SetFarClipPlane);
  BindCameraCommandBuffers(c);
  c.Method("WorldToScreenPoint", &Camera::WorldToScreenPoint).Params({"position"}).Doc("z: the distance in front of the camera");
  c.Method("WorldToViewportPoint", &Camera::WorldToViewportPoint).Params({"position"});
  c.Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint).Params({"position"}).Doc("z: the distance in front of the camera");
  c.Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint).Params({"position"});
  c.Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint).Params({"position"});
  c.Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint).Params({"position"});
  c.Method("ScreenPointToRay", &Camera::ScreenPointToRay).Params({"position"}).Doc("from the near plane through the point");
  // An overload for plain 2D points; the 0 it fills in for z has no effect, since
  // ViewportPointToRay ignores z.
  c.Method("ScreenPointToRay", [](const Camera& cam, Vector2 p) { return cam.ScreenPointToRay(Vector3(p, 0)); })
      .Params({"position"});
  c.Method("ViewportPointToRay", &Camera::ViewportPointToRay).Params({"position"});
}

}  // namespace engine
