/*
 * Small camera and scene components that work independently of each other here. BloomRenderer
 * draws an extra camera with a replacement shader, Bloom and SkyLight pass their camera's picture
 * through a material, ShaderGlobal publishes a running time to shaders, and PEConfig only carries
 * data. Their shaders, materials and textures come from outside, through the fields that the Bind
 * functions expose.
 */
#include "render/BloomEffects.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

namespace render {

BloomRenderer::BloomRenderer() { HOTFIX_CTOR(); }

void BloomRenderer::Start() {
  HOTFIX(Start);
  _myCamera = engine::Ref<engine::Camera>(GetGameObject().GetComponent<engine::Camera>());
  engine::Camera* mine = _myCamera.Get();
  if (!mine) return;
  // Rendered by this component alone, once a frame.
  mine->SetEnabled(false);
  // Copied once, so later changes to the main camera's lens are not followed. Without a main
  // camera this one keeps its own settings.
  if (engine::Camera* main = mainCamera.Get()) {
    mine->SetOrthographic(main->Orthographic());
    mine->SetOrthographicSize(main->OrthographicSize());
    mine->SetNearClipPlane(main->NearClipPlane());
    mine->SetFarClipPlane(main->FarClipPlane());
    mine->SetFieldOfView(main->FieldOfView());
  }
}

// Start disabled the camera, so this call is what draws it. With no camera or no shader the frame
// is skipped.
void BloomRenderer::LateUpdate() {
  HOTFIX(LateUpdate);
  engine::Camera* mine = _myCamera.Get();
  if (!mine || !renderBloomTexShader) return;
  mine->RenderWithShader(renderBloomTexShader.get(), "RenderType");
}

void BloomRenderer::Bind(engine::reflect::ClassBuilder<BloomRenderer>& c) {
  c.Base<engine::Component>().Doc("Renders its camera once a frame with the bloom source shader in place of every material's.");
  c.Field("mainCamera", &BloomRenderer::mainCamera);
  c.Field("renderBloomTexShader", &BloomRenderer::renderBloomTexShader);
}

Bloom::Bloom() { HOTFIX_CTOR(); }

// The whole effect lies in the material; an unset one reaches Blit as a null pointer.
void Bloom::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
  HOTFIX(OnRenderImage, source, destination);
  engine::Graphics::Blit(source, destination, BloomMaterial.get());
}

void Bloom::Bind(engine::reflect::ClassBuilder<Bloom>& c) {
  c.Base<engine::Component>().Doc("Draws each frame of its camera through BloomMaterial.");
  c.Field("BloomMaterial", &Bloom::BloomMaterial);
}

SkyLight::SkyLight() { HOTFIX_CTOR(); }

void SkyLight::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
  HOTFIX(OnRenderImage, source, destination);
  engine::Graphics::Blit(source, destination, SkyLightMaterial.get());
}

// Registered under PostEffectsBase, unlike the other components here, which name Component
// directly.
void SkyLight::Bind(engine::reflect::ClassBuilder<SkyLight>& c) {
  c.Base<PostEffectsBase>().Doc("Draws each frame of its camera through SkyLightMaterial.");
  c.Field("SkyLightMaterial", &SkyLight::SkyLightMaterial);
}

ShaderGlobal::ShaderGlobal() { HOTFIX_CTOR(); }

void ShaderGlobal::Update() {
  HOTFIX(Update);
  // The value is global, so one such component serves all shaders that read it. Narrowing to float
  // coarsens it as it grows: beyond 131072 seconds, about 36 hours, its steps are 1/64 second.
  engine::Shader::SetGlobalFloat("_UnscaledTime", float(engine::Engine::Current().RealtimeSinceStartup()));
}

void ShaderGlobal::Bind(engine::reflect::ClassBuilder<ShaderGlobal>& c) {
  c.Base<engine::Component>().Doc("Sets the global shader float _UnscaledTime to the seconds since start-up, every frame.");
}

PEConfig::PEConfig() { HOTFIX_CTOR(); }

// Nothing here acts on the two values; they are exposed for other code to read.
void PEConfig::Bind(engine::reflect::ClassBuilder<PEConfig>& c) {
  c.Base<engine::Component>().Doc("A lookup table and its amount, set in the scene.");
  c.Field("lutTex", &PEConfig::lutTex);
  c.Field("lutAmount", &PEConfig::lutAmount);
}

}  // namespace render
