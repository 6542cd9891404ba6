#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Camera::Camera() { HOTFIX_CTOR(); }

void Camera::SetRect(Rect r) {
  HOTFIX(SetRect, r);
  float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
  float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
  rect_ = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

Rect Camera::PixelRect() const {
  HOTFIX(PixelRect);
  float w = float(Screen::Width()), h = float(Screen::Height());
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

Camera* Camera::Current() {
  HOTFIX_STATIC(Current);
  Engine* e = Engine::TryCurrent();
  RenderSystem* rs = e ? e->FindSystem<RenderSystem>() : nullptr;
  return rs ? rs->CurrentCamera() : nullptr;
}

void Camera::OnEnable() {
  HOTFIX(OnEnable);
  Engine::Current().System<RenderSystem>().Register(*this);
}

void Camera::OnDisable() {
  HOTFIX(OnDisable);
  if (auto* rs = Engine::Current().FindSystem<RenderSystem>()) rs->Unregister(*this);
}

void Camera::Bind(reflect::ClassBuilder<Camera>& c) {
  c.Namespace("Engine").Base<Component>().Doc("Draws to a viewport of the screen after clearing it by its clear flags.");
  c.StaticProperty("current", &Camera::Current).Doc("the camera rendering right now (in its pre- and post-render hooks), else nil");
  c.Property("rect", &Camera::GetRect, &Camera::SetRect).Doc("the viewport normalised to the screen, clipped to 0..1");
  c.Property("pixelRect", &Camera::PixelRect).Doc("the viewport in pixels");
  c.Property("targetTexture", &Camera::TargetTexture, &Camera::SetTargetTexture)
      .Doc("the render texture it draws into instead of the screen, or nil");
  c.Property("clearFlags", &Camera::ClearFlags, &Camera::SetClearFlags);
  c.Property("backgroundColor", &Camera::BackgroundColor, &Camera::SetBackgroundColor);
  c.Property("depth", &Camera::Depth, &Camera::SetDepth).Doc("lower depths render first");
  c.Property("cullingMask", &Camera::CullingMask, &Camera::SetCullingMask).Doc("the layers it draws, one bit per layer");
  c.Property("orthographic", &Camera::Orthographic, &Camera::SetOrthographic);
  c.Property("orthographicSize", &Camera::OrthographicSize, &Camera::SetOrthographicSize);
  c.Property("fieldOfView", &Camera::FieldOfView, &Camera::SetFieldOfView).Doc("degrees");
  c.Property("nearClipPlane", &Camera::NearClipPlane, &Camera::SetNearClipPlane);
  c.Property("farClipPlane", &Camera::FarClipPlane, &Camera::SetFarClipPlane);
  BindCameraCommandBuffers(c);
}

}  // namespace engine
