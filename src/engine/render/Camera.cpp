#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Camera::SetRect(Rect r) {
  float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
  float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
  rect_ = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

Rect Camera::PixelRect() const {
  float w = float(Screen::Width()), h = float(Screen::Height());
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

Camera* Camera::Current() {
  Engine* e = Engine::TryCurrent();
  RenderSystem* rs = e ? e->FindSystem<RenderSystem>() : nullptr;
  return rs ? rs->CurrentCamera() : nullptr;
}

void Camera::OnEnable() { Engine::Current().System<RenderSystem>().Register(*this); }

void Camera::OnDisable() {
  if (auto* rs = Engine::Current().FindSystem<RenderSystem>()) rs->Unregister(*this);
}

}  // namespace engine
