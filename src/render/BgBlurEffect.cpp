/*
 * Blurs a camera's picture through a component that ApplyEffect adds on demand and
 * StopBgBlurEffect removes. The shared s_instance decides whether a call creates a component or
 * only gives the existing one new settings. OnRenderImage then does the work with temporary
 * textures, or copies the picture unchanged when it cannot blur.
 */
#include "render/BgBlurEffect.h"

#include "engine/core/Engine.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"

namespace render {

engine::Ref<BgBlurEffect> BgBlurEffect::s_instance;

BgBlurEffect::BgBlurEffect() { HOTFIX_CTOR(); }

BgBlurEffect* BgBlurEffect::Instance() { return s_instance.Get(); }

void BgBlurEffect::ApplyEffect(engine::Material* mat, engine::Camera* blurCamera) {
  HOTFIX_STATIC(ApplyEffect, mat, blurCamera);
  if (!mat) return;
  if (!s_instance) {
    if (!blurCamera) return;
    s_instance = engine::Ref<BgBlurEffect>(blurCamera->GetGameObject().AddComponent<BgBlurEffect>());
  }
  s_instance->Init(mat, blurCamera);
}

void BgBlurEffect::Init(engine::Material* mat, engine::Camera* blurCamera) {
  HOTFIX(Init, mat, blurCamera);
  // A private copy, so the _BlurSize values set while rendering do not change the caller's
  // material.
  m_material = mat ? engine::Material::Instantiate(*mat) : nullptr;
  m_mainCamera = engine::Ref<engine::Camera>(blurCamera);
}

void BgBlurEffect::Stop() {
  m_mainCamera.Reset();
  m_material.reset();
}

void BgBlurEffect::StopBgBlurEffect() {
  HOTFIX_STATIC(StopBgBlurEffect);
  BgBlurEffect* instance = s_instance.Get();
  if (!instance) return;
  // Dropping the material first turns any picture still drawn before the component goes into a
  // plain copy.
  instance->Stop();
  engine::Object::Destroy(instance);
  s_instance.Reset();
}

void BgBlurEffect::OnDestroy() {
  HOTFIX(OnDestroy);
  Stop();
  // After a stop, a new ApplyEffect may already have stored another instance; the old one must not
  // clear that reference.
  if (s_instance.Get() == this) s_instance.Reset();
}

void BgBlurEffect::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
  HOTFIX(OnRenderImage, source, destination);
  using engine::Graphics;
  using engine::RenderTexture;
  if (!m_material || !source) {
    Graphics::Blit(source, destination);
    return;
  }
  // A downSample of zero or less counts as 1, and each side keeps at least one pixel. By default
  // 1080 x 1920 becomes 540 x 960.
  const int step = downSample > 0 ? downSample : 1;
  const int w = std::max(1, source->Width() / step), h = std::max(1, source->Height() / step);
  engine::Result<RenderTexture*> a = RenderTexture::GetTemporary(w, h, 0);
  if (!a) {
    Graphics::Blit(source, destination);
    return;
  }
  (*a)->SetFilterMode(engine::FilterMode::Bilinear);
  Graphics::Blit(source, *a);
  // The picture goes from a to b and back, and each source is released once it has been read. With
  // a spread of 3 the blur sizes are 1, 4, 7. Every way out of the loop leaves one texture, held
  // in a, for the final copy and release.
  for (int i = 0; i < iterations; ++i) {
    m_material->SetFloat("_BlurSize", blurSpread * float(i) + 1.0f);
    engine::Result<RenderTexture*> b = RenderTexture::GetTemporary(w, h, 0);
    if (!b) break;
    Graphics::Blit(*a, *b, m_material.get(), 0);
    RenderTexture::ReleaseTemporary(*a);
    a = RenderTexture::GetTemporary(w, h, 0);
    if (!a) {
      // b holds the result of the first pass; handing it to a keeps that picture and lets the
      // release below cover it.
      a = *b;
      break;
    }
    Graphics::Blit(*b, *a, m_material.get(), 1);
    RenderTexture::ReleaseTemporary(*b);
  }
  Graphics::Blit(*a, destination);
  RenderTexture::ReleaseTemporary(*a);
}

void BgBlurEffect::Bind(engine::reflect::ClassBuilder<BgBlurEffect>& c) {
  c.Base<engine::Component>().Doc("Blurs the background camera's picture behind pop-up windows; one active at a time.");
  c.Field("iterations", &BgBlurEffect::iterations);
  c.Field("blurSpread", &BgBlurEffect::blurSpread);
  c.Field("downSample", &BgBlurEffect::downSample);
  c.Static("ApplyEffect", &BgBlurEffect::ApplyEffect).Params({"mat", "blurCamera"});
  c.Static("StopBgBlurEffect", &BgBlurEffect::StopBgBlurEffect);
  c.Method("Init", &BgBlurEffect::Init).Params({"mat", "blurCamera"});
}

}  // namespace render
