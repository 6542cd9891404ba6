#pragma once
// The bloom and sky-light passes and the shader clock:
//   BloomRenderer  on an auxiliary camera that copies the main camera's projection once
//                  at start and then, every frame after all updates, renders the scene
//                  once with a replacement shader (the bright parts, into its target);
//   Bloom          draws each frame of its camera through BloomMaterial;
//   SkyLight       the same through SkyLightMaterial;
//   ShaderGlobal   sets the global shader float "_UnscaledTime" every frame;
//   PEConfig       a lookup table and amount set in the scene, read by nothing here.

#include <memory>
#include <string_view>

#include "engine/assets/Texture2D.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "render/PostEffectsBase.h"

namespace render {

class BloomRenderer : public engine::Component {
  SCRIPT_CLASS(BloomRenderer)

 public:
  BloomRenderer();
  std::string_view TypeName() const override { return "BloomRenderer"; }
  engine::Ref<engine::Camera> mainCamera;
  std::shared_ptr<engine::Shader> renderBloomTexShader;
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::Camera> _myCamera;
};

class Bloom : public engine::Component {
  SCRIPT_CLASS(Bloom)

 public:
  Bloom();
  std::string_view TypeName() const override { return "Bloom"; }
  std::shared_ptr<engine::Material> BloomMaterial;
  bool HasRenderImage() const override { return true; }
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
};

class SkyLight : public PostEffectsBase {
  SCRIPT_CLASS(SkyLight)

 public:
  SkyLight();
  std::string_view TypeName() const override { return "SkyLight"; }
  std::shared_ptr<engine::Material> SkyLightMaterial;
  bool HasRenderImage() const override { return true; }
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
};

class ShaderGlobal : public engine::Component {
  SCRIPT_CLASS(ShaderGlobal)

 public:
  ShaderGlobal();
  std::string_view TypeName() const override { return "ShaderGlobal"; }
  void Update() override;
};

class PEConfig : public engine::Component {
  SCRIPT_CLASS(PEConfig)

 public:
  PEConfig();
  std::string_view TypeName() const override { return "PEConfig"; }
  std::shared_ptr<engine::Texture2D> lutTex;
  float lutAmount = 1.0f;
};

}  // namespace render
