#pragma once
// The blur of the background behind pop-up windows: placed at run time on the camera
// that renders the background, it draws that camera's picture down-sampled and blurred
// (two passes per iteration of the blur material: across, then down) back into its
// target. One instance is active at a time; the scripts apply and stop it.

#include <memory>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"

namespace render {

class BgBlurEffect : public engine::Component {
  SCRIPT_CLASS(BgBlurEffect)

 public:
  BgBlurEffect();
  std::string_view TypeName() const override { return "BgBlurEffect"; }

  int iterations = 1;
  float blurSpread = 3.0f;
  int downSample = 2;

  static void ApplyEffect(engine::Material* mat, engine::Camera* blurCamera);
  static void StopBgBlurEffect();
  static BgBlurEffect* Instance();
  void Init(engine::Material* mat, engine::Camera* blurCamera);
  engine::Material* BlurMaterial() const { return m_material.get(); }

  bool HasRenderImage() const override { return true; }
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
  void OnDestroy() override;

 private:
  void Stop();
  static engine::Ref<BgBlurEffect> s_instance;
  std::shared_ptr<engine::Material> m_material;
  engine::Ref<engine::Camera> m_mainCamera;
};

}  // namespace render
