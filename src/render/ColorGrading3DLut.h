#pragma once
// Colour grading of the game view through a 3D lookup table. The game camera draws into
// an off-screen target of the screen's size; the interface camera, before its opaque
// pass, blits that target through the grading material into its own target, so the
// interface it draws on top stays ungraded. The table comes from a strip texture (N
// slices of N x N side by side) converted once.

#include <memory>
#include <string_view>

#include "engine/assets/Texture2D.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture3D.h"
#include "render/PostEffectsBase.h"

namespace render {

class MLPEColorGrading3DLUT : public MLPostEffectsBase {
  SCRIPT_CLASS(MLPEColorGrading3DLUT)

 public:
  static constexpr std::string_view kShaderName = "Hidden/MLPE/MLPEColorGrading3DLUT";
  static constexpr std::string_view kLutTex = "_LutTex", kLutAmount = "_LutAmount", kLutScale = "_LutScale",
                                    kLutOffset = "_LutOffset";
  // The tag of the interface camera's object.
  static constexpr std::string_view kUiCameraTag = "GuiCamera";

  MLPEColorGrading3DLUT();
  std::string_view TypeName() const override { return "MLPEColorGrading3DLUT"; }

  std::shared_ptr<engine::Texture2D> lutTex;
  float lutAmount = 1.0f;
  bool updateParams = false;
  std::shared_ptr<engine::Shader> mainShader;
  std::shared_ptr<engine::Material> mainMaterial;
  std::shared_ptr<engine::Texture3D> converted3DLut;

  void Convert(std::shared_ptr<engine::Texture2D> temp2DTex);
  bool ValidDimensions(const engine::Texture2D* tex2d) const;
  void Clear3DLut();
  void SetIdentityLut();
  void UpdateShaderValues();
  void EnableCmdBuff();
  void DisableCmdBuff();

  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // For tests and tools: the pieces the Part names.
  engine::RenderTexture* HdrTarget() const { return _hdrRT.get(); }
  const std::shared_ptr<engine::CommandBuffer>& CommandBuffer() const { return _cmdBuff; }
  engine::Camera* NextCamera() const { return _nextCamera.Get(); }

 private:
  std::shared_ptr<engine::RenderTexture> _hdrRT;
  std::shared_ptr<engine::CommandBuffer> _cmdBuff;
  int _screenWidth = 0, _screenHeight = 0;
  engine::Ref<engine::Camera> _nextCamera;
  bool ready_ = false;  // created with support
};

}  // namespace render
