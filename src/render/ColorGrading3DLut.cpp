/*
 * Turns a 2D strip into a 3D lookup texture and sends the game camera's picture through it by way
 * of an off-screen target and a command buffer. Awake builds the target, material and buffer and
 * sets ready_; the next Update converts lutTex, feeds the material and attaches the buffer to the
 * interface camera. _nextCamera records that attachment: EnableCmdBuff does nothing while it is
 * set, and DisableCmdBuff resets it. Once a converted table exists, Update returns early, so a
 * changed lutTex is not read until Clear3DLut has run.
 */
#include "render/ColorGrading3DLut.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/scene/GameObject.h"

namespace render {

namespace Log = engine::Log;
using engine::Color32;

MLPEColorGrading3DLUT::MLPEColorGrading3DLUT() { HOTFIX_CTOR(); }

bool MLPEColorGrading3DLUT::ValidDimensions(const engine::Texture2D* tex2d) const {
  HOTFIX(ValidDimensions, tex2d);
  if (!tex2d) return false;
  const int h = tex2d->Height();
  // A strip of N slices is N * N wide and N high: 256 x 16 passes, 256 x 32 does not. Because of
  // the floor, 260 x 16 passes too, and Convert then never reads the last four columns.
  return h == int(std::floor(std::sqrt(double(tex2d->Width()))));
}

// Each refusal returns before the current table is touched, so unusable input leaves the previous
// table in place.
void MLPEColorGrading3DLUT::Convert(std::shared_ptr<engine::Texture2D> temp2DTex) {
  HOTFIX(Convert, temp2DTex);
  if (!temp2DTex) {
    Log::Error("Couldn't color correct with 3D LUT texture. MLPEColorGrading3DLUT will be disabled.");
    return;
  }
  const int n = temp2DTex->Height();
  if (!ValidDimensions(temp2DTex.get())) {
    Log::Warning("The given 2D texture " + temp2DTex->Name() + " cannot be used as a 3D LUT.");
    return;
  }
  engine::Result<std::shared_ptr<engine::Texture3D>> made = engine::Texture3D::Create(n, n, n, temp2DTex->Name() + " (3D)");
  if (!made) {
    Log::Warning("The given 2D texture " + temp2DTex->Name() + " cannot be used as a 3D LUT.");
    return;
  }
  const std::span<const Color32> strip = temp2DTex->Pixels();
  const size_t width = size_t(temp2DTex->Width());
  std::vector<Color32> texels(size_t(n) * size_t(n) * size_t(n));
  for (int z = 0; z < n; ++z) {
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        // Slice z, column x of it, row y counted down from its top.
        const size_t from = size_t(n - 1 - y) * width + size_t(z * n + x);
        // With n = 16 and a width of 256, x = 2, y = 0, z = 1 reads strip texel 15 * 256 + 18 =
        // 3858 and writes table texel 2 + 0 + 256 = 258. The bounds test puts a default colour
        // wherever the strip holds fewer pixels than its dimensions call for.
        texels[size_t(x) + size_t(y) * size_t(n) + size_t(z) * size_t(n) * size_t(n)] = from < strip.size() ? strip[from] : Color32{};
      }
    }
  }
  // The old table goes only now, when its replacement exists and the texels are ready.
  Clear3DLut();
  converted3DLut = *std::move(made);
  (void)converted3DLut->SetPixels32(std::move(texels));
  // Without clamping, filtering at the edge of the table could blend in colours from the opposite
  // edge.
  converted3DLut->SetWrapMode(engine::TextureWrapMode::Clamp);
  converted3DLut->Apply();
}

void MLPEColorGrading3DLUT::Clear3DLut() {
  HOTFIX(Clear3DLut);
  if (converted3DLut) engine::Object::DestroyImmediate(converted3DLut.get());
  // A null table is also the signal for Update: it converts lutTex again, or detaches the command
  // buffer when that gives nothing.
  converted3DLut.reset();
}

void MLPEColorGrading3DLUT::SetIdentityLut() {
  HOTFIX(SetIdentityLut);
  constexpr int n = 16;
  std::vector<engine::Color> colors(size_t(n) * n * n);
  for (int z = 0; z < n; ++z) {
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        // Each channel equals its own coordinate, so looking a colour up returns that colour.
        // Dividing by n - 1 makes the last entry exactly 1: x = 5 gives 5 / 15, x = 15 gives 1.
        colors[size_t(x + y * n + z * n * n)] = engine::Color(float(x) / (n - 1), float(y) / (n - 1), float(z) / (n - 1), 1);
      }
    }
  }
  Clear3DLut();
  converted3DLut = *engine::Texture3D::Create(n, n, n, "Identity LUT");
  (void)converted3DLut->SetPixels(colors);
  converted3DLut->SetWrapMode(engine::TextureWrapMode::Clamp);
  converted3DLut->Apply();
}

void MLPEColorGrading3DLUT::UpdateShaderValues() {
  HOTFIX(UpdateShaderValues);
  if (!mainMaterial || !converted3DLut) return;
  const float n = float(converted3DLut->Width());
  mainMaterial->SetTexture(kLutTex, converted3DLut);
  mainMaterial->SetFloat(kLutAmount, lutAmount);
  // Scale and offset carry a 0 to 1 colour onto texel centres. For n = 16 they are 0.9375 and
  // 0.03125, so 0 lands at 0.03125, the centre of the first texel, and 1 at 0.96875, the centre of
  // the last.
  mainMaterial->SetFloat(kLutScale, (n - 1) / n);
  mainMaterial->SetFloat(kLutOffset, 1.0f / (2.0f * n));
}

void MLPEColorGrading3DLUT::Awake() {
  HOTFIX(Awake);
  // Leaving here keeps ready_ false, which turns Update, OnEnable and OnDisable into no-ops.
  if (!CheckSupport(false) || !engine::SystemInfo::Supports3DTextures()) {
    NotSupported();
    return;
  }
  engine::Camera* camera = GetCamera();
  _screenWidth = engine::Screen::Width();
  _screenHeight = engine::Screen::Height();
  if (_hdrRT) _hdrRT->Release();
  engine::Result<std::shared_ptr<engine::RenderTexture>> rt = engine::RenderTexture::Create(_screenWidth, _screenHeight, 24);
  if (rt) {
    _hdrRT = *std::move(rt);
    _hdrRT->SetName("ColorGrading3DLUT");
    // A disabled component must not redirect the camera, since nothing would then carry the target
    // to the screen.
    if (camera && Enabled()) camera->SetTargetTexture(_hdrRT);
  }
  engine::Shader* shader = mainShader ? mainShader.get() : engine::Shader::Find(kShaderName);
  mainMaterial = CheckShaderAndCreateMaterial(shader, mainMaterial);
  UpdateShaderValues();
  // Without a target or a material no buffer is made, and EnableCmdBuff then stops at its first
  // test.
  if (_hdrRT && mainMaterial) {
    _cmdBuff = std::make_shared<engine::CommandBuffer>();
    _cmdBuff->SetName("ColorGrading3DLUT Blit");
    // Rendering here is in gamma colour space: pass 0.
    _cmdBuff->Blit(engine::RenderTargetIdentifier(std::static_pointer_cast<engine::Texture>(_hdrRT)),
                   engine::RenderTargetIdentifier(engine::BuiltinRenderTextureType::CameraTarget), mainMaterial, 0);
  }
  ready_ = true;
}

void MLPEColorGrading3DLUT::Update() {
  HOTFIX(Update);
  if (!ready_ || converted3DLut) return;
  if (lutTex) Convert(lutTex);
  if (!converted3DLut) {
    // With no usable strip this runs every frame and keeps the game camera drawing straight to the
    // screen.
    DisableCmdBuff();
  } else {
    UpdateShaderValues();
    EnableCmdBuff();
  }
}

void MLPEColorGrading3DLUT::EnableCmdBuff() {
  HOTFIX(EnableCmdBuff);
  // Attaching twice would blit twice per frame, so a set _nextCamera ends the call.
  if (_nextCamera || !_cmdBuff) return;
  engine::GameObject* ui = engine::GameObject::FindWithTag(kUiCameraTag);
  engine::Camera* uiCamera = ui ? ui->GetComponent<engine::Camera>() : nullptr;
  if (!uiCamera) {
    // Nothing would show the graded view: the game camera draws to the screen.
    if (engine::Camera* game = GetCamera(); game && game->TargetTexture() == _hdrRT) game->SetTargetTexture(nullptr);
    return;
  }
  // DisableCmdBuff takes the target away from the game camera, so it has to be given back on every
  // attach.
  if (engine::Camera* game = GetCamera()) game->SetTargetTexture(_hdrRT);
  uiCamera->AddCommandBuffer(engine::CameraEvent::BeforeForwardOpaque, _cmdBuff);
  uiCamera->SetClearFlags(engine::CameraClearFlags::SolidColor);
  uiCamera->SetBackgroundColor(engine::Color(0, 0, 0, 0));
  _nextCamera = engine::Ref<engine::Camera>(uiCamera);
}

void MLPEColorGrading3DLUT::DisableCmdBuff() {
  HOTFIX(DisableCmdBuff);
  // Done whether or not a buffer is attached, because Awake may already have redirected the game
  // camera.
  if (engine::Camera* game = GetCamera()) game->SetTargetTexture(nullptr);
  if (engine::Camera* ui = _nextCamera.Get()) {
    if (_cmdBuff) ui->RemoveCommandBuffer(engine::CameraEvent::BeforeForwardOpaque, _cmdBuff.get());
    // Depth is set outright; EnableCmdBuff keeps no copy of the flags it replaced.
    ui->SetClearFlags(engine::CameraClearFlags::Depth);
  }
  _nextCamera.Reset();
}

void MLPEColorGrading3DLUT::OnEnable() {
  HOTFIX(OnEnable);
  // Covers re-enabling after a disable; the first attachment comes from Update, once the table
  // exists.
  if (ready_ && converted3DLut) EnableCmdBuff();
}

void MLPEColorGrading3DLUT::OnDisable() {
  HOTFIX(OnDisable);
  if (ready_) DisableCmdBuff();
}

void MLPEColorGrading3DLUT::OnDestroy() {
  HOTFIX(OnDestroy);
  // Detach first: the cameras must let go of the target and the buffer before these are destroyed
  // below.
  DisableCmdBuff();
  Clear3DLut();
  if (_hdrRT) engine::Object::DestroyImmediate(_hdrRT.get());
  _hdrRT.reset();
  if (_cmdBuff) _cmdBuff->Clear();
  _cmdBuff.reset();
}

void MLPEColorGrading3DLUT::Bind(engine::reflect::ClassBuilder<MLPEColorGrading3DLUT>& c) {
  c.Base<MLPostEffectsBase>().Doc("Grades the game view through a 3D lookup table, leaving the interface untouched.");
  c.Field("lutTex", &MLPEColorGrading3DLUT::lutTex);
  c.Field("lutAmount", &MLPEColorGrading3DLUT::lutAmount);
  c.Field("updateParams", &MLPEColorGrading3DLUT::updateParams);
  c.Field("mainShader", &MLPEColorGrading3DLUT::mainShader);
  c.Field("mainMaterial", &MLPEColorGrading3DLUT::mainMaterial);
  c.Field("converted3DLut", &MLPEColorGrading3DLUT::converted3DLut);
  c.Method("Convert", &MLPEColorGrading3DLUT::Convert).Params({"temp2DTex"});
  // The lambda adapts the shared pointer a script passes to the raw pointer the method takes.
  c.Method("ValidDimensions", [](const MLPEColorGrading3DLUT& e, std::shared_ptr<engine::Texture2D> t) { return e.ValidDimensions(t.get()); })
      .Params({"tex2d"});
  c.Method("Clear3DLut", &MLPEColorGrading3DLUT::Clear3DLut);
  c.Method("SetIdentityLut", &MLPEColorGrading3DLUT::SetIdentityLut);
}

}  // namespace render
