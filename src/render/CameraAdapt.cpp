#include "render/CameraAdapt.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RawImage.h"
#include "render/Adapt.h"

namespace {
// Narrows the camera on `self`'s object; false when there is none.
bool NarrowCamera(engine::Component& self) {
  auto* camera = self.GetComponent<engine::Camera>();
  if (!camera) {
    engine::Log::Warningf("{} on '{}' needs a Camera on the same object", self.TypeName(), self.Name());
    return false;
  }
  camera->SetRect(Adapt::NarrowedRect());
  return true;
}
}  // namespace

void CameraAdapt::Awake() {
  if (!Adapt::WidthBlackAdapt()) return;
  _adapt = NarrowCamera(*this);
}

void CameraAdapt::OnPreRender() {
  if (_adapt) engine::Graphics::ClearRenderTarget(/*clearDepth=*/false, /*clearColor=*/true, engine::Color::Black());
}

void UICameraAdapt::Awake() {
  if (Adapt::WidthBlackAdapt()) NarrowCamera(*this);
}

void RawImageAdapt::Awake() {
  if (!Adapt::WidthBlackAdapt()) return;
  auto* image = GetComponent<engine::RawImage>();
  if (!image) {
    engine::Log::Warningf("RawImageAdapt on '{}' needs a RawImage on the same object", Name());
    return;
  }
  image->SetUvRect(Adapt::NarrowedRect());
}

void ParticleScaleAdapt::Awake() {
  std::vector<engine::ParticleSystem*> systems;
  GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(systems);
  const float rate = Adapt::CameraRectWidthRate();
  for (engine::ParticleSystem* ps : systems) {
    engine::Transform& t = ps->GetTransform();
    t.SetLocalScale(t.LocalScale() / rate);
  }
}
