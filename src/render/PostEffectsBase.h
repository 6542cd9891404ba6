#pragma once
// The bases of the camera image effects: what a device supports, and a material for a
// shader when the shader can be used. An effect that cannot run disables itself and says
// why in the log; the game renders without it.

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/Component.h"

namespace render {

class MLPostEffectsBase : public engine::Component {
  SCRIPT_CLASS(MLPostEffectsBase)

 public:
  MLPostEffectsBase();
  std::string_view TypeName() const override { return "MLPostEffectsBase"; }

  bool supportHDRTextures = true;
  bool supportDX11 = false;
  bool isSupported = true;
  int graphicsTier = 0;

  bool CheckSupport() {
    HOTFIX(CheckSupport);
    return CheckSupport(false);
  }
  bool CheckSupport(bool needDepth);
  bool CheckSupport(bool needDepth, bool needHdr);
  // A material of `s`: `m2Create` when it already uses it, else a new one; null (and the
  // component disabled, logged) without a shader or for one that is not supported.
  std::shared_ptr<engine::Material> CheckShaderAndCreateMaterial(engine::Shader* s, std::shared_ptr<engine::Material> m2Create);
  void NotSupported();
  bool Dx11Support() const {
    HOTFIX(Dx11Support);
    return supportDX11;
  }

 protected:
  engine::Camera* GetCamera();
  engine::Shader* LoadShaderLikeML(std::string_view shaderName);

  engine::Ref<engine::Camera> m_Camera;
  bool cameraLooked_ = false;
};

// The smaller base: checks at start that image effects run here.
class PostEffectsBase : public engine::Component {
  SCRIPT_CLASS(PostEffectsBase)

 public:
  PostEffectsBase();
  std::string_view TypeName() const override { return "PostEffectsBase"; }
  void Start() override;
};

}  // namespace render
