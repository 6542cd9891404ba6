/*
 * Fits cameras, raw images and particle effects to the screen once, as each component wakes, using
 * the numbers Adapt supplies. The camera and image components first ask Adapt::WidthBlackAdapt and
 * change nothing when it says no; the particle component divides by its rate without asking. Only
 * CameraAdapt keeps state: its flag records that the viewport really was narrowed, and the
 * pre-render hook depends on it.
 */
#include "render/CameraAdapt.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RawImage.h"
#include "render/Adapt.h"

namespace render {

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

CameraAdapt::CameraAdapt() { HOTFIX_CTOR(); }

void CameraAdapt::Awake() {
  HOTFIX(Awake);
  if (!Adapt::WidthBlackAdapt()) return;
  // Stays false when the object has no camera, so a misplaced component logs one warning and then
  // never clears anything.
  _adapt = NarrowCamera(*this);
}

void CameraAdapt::OnPreRender() {
  HOTFIX(OnPreRender);
  // Clears colour but not depth, and only for a camera that was narrowed; any other camera keeps
  // its own clearing untouched.
  if (_adapt) engine::Graphics::ClearRenderTarget(/*clearDepth=*/false, /*clearColor=*/true, engine::Color::Black());
}

UICameraAdapt::UICameraAdapt() { HOTFIX_CTOR(); }

void UICameraAdapt::Awake() {
  HOTFIX(Awake);
  if (Adapt::WidthBlackAdapt()) NarrowCamera(*this);
}

RawImageAdapt::RawImageAdapt() { HOTFIX_CTOR(); }

void RawImageAdapt::Awake() {
  HOTFIX(Awake);
  if (!Adapt::WidthBlackAdapt()) return;
  auto* image = GetComponent<engine::RawImage>();
  if (!image) {
    engine::Log::Warningf("RawImageAdapt on '{}' needs a RawImage on the same object", Name());
    return;
  }
  // Takes the same rectangle as the camera viewport, here as texture coordinates, so the image
  // shows a section of its texture instead of squeezing all of it.
  image->SetUvRect(Adapt::NarrowedRect());
}

ParticleScaleAdapt::ParticleScaleAdapt() { HOTFIX_CTOR(); }

void ParticleScaleAdapt::Awake() {
  HOTFIX(Awake);
  std::vector<engine::ParticleSystem*> systems;
  GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(systems);
  const float rate = Adapt::CameraRectWidthRate();
  for (engine::ParticleSystem* ps : systems) {
    engine::Transform& t = ps->GetTransform();
    // Works from the current scale, so a second run would divide again. With a rate of 0.8, a
    // local scale of 1 becomes 1.25.
    t.SetLocalScale(t.LocalScale() / rate);
  }
}

void CameraAdapt::Bind(engine::reflect::ClassBuilder<CameraAdapt>& c) {
  c.Base<engine::Component>().Doc(
      "On a camera: on a screen wider than the design, narrows the viewport to the design's ratio and paints the side "
      "bars black before each render.");
  c.Method("Adapted", &CameraAdapt::Adapted).Doc("the viewport was narrowed (and the bars are painted)");
}

void UICameraAdapt::Bind(engine::reflect::ClassBuilder<UICameraAdapt>& c) {
  c.Base<engine::Component>().Doc("On the interface camera: the same viewport narrowing, without painting the bars.");
}

void RawImageAdapt::Bind(engine::reflect::ClassBuilder<RawImageAdapt>& c) {
  c.Base<engine::Component>().Doc("On a raw image: on a screen wider than the design, shows the centred section of its texture.");
}

void ParticleScaleAdapt::Bind(engine::reflect::ClassBuilder<ParticleScaleAdapt>& c) {
  c.Base<engine::Component>().Doc(
      "On an effect: divides the local scale of every particle system on its object and below by CameraRectWidthRate.");
}

}  // namespace render
