/*
 * Probes the graphics device and supplies materials for image effects, switching an effect off
 * when it cannot run. CheckSupport refreshes the public support fields and ends in NotSupported on
 * failure; CheckShaderAndCreateMaterial disables the component as well when its shader is missing
 * or unsupported. PostEffectsBase is separate from MLPostEffectsBase, shares no state with it and
 * makes a single test at start.
 */
#include "render/PostEffectsBase.h"

#include "engine/core/Log.h"
#include "engine/platform/SystemInfo.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"

namespace render {

namespace Log = engine::Log;
using engine::SystemInfo;

MLPostEffectsBase::MLPostEffectsBase() { HOTFIX_CTOR(); }

bool MLPostEffectsBase::CheckSupport(bool needDepth) {
  HOTFIX(CheckSupport, needDepth);
  // Reset first so that an earlier failure does not stick; NotSupported below sets it back to
  // false. The fields are filled before the verdict and so are current even when the check fails.
  isSupported = true;
  supportHDRTextures = SystemInfo::SupportsHalfFloatRenderTextures();
  supportDX11 = SystemInfo::GraphicsShaderLevel() >= 50 && SystemInfo::SupportsComputeShaders();
  graphicsTier = SystemInfo::GraphicsTier();
  if (SystemInfo::SupportsImageEffects() && (!needDepth || SystemInfo::SupportsDepthRenderTextures())) return true;
  NotSupported();
  return false;
}

bool MLPostEffectsBase::CheckSupport(bool needDepth, bool needHdr) {
  HOTFIX(CheckSupport, needDepth, needHdr);
  // Must run before the HDR test, because it refreshes supportHDRTextures.
  if (!CheckSupport(needDepth)) return false;
  if (needHdr && !supportHDRTextures) {
    NotSupported();
    return false;
  }
  return true;
}

std::shared_ptr<engine::Material> MLPostEffectsBase::CheckShaderAndCreateMaterial(engine::Shader* s,
                                                                                 std::shared_ptr<engine::Material> m2Create) {
  HOTFIX(CheckShaderAndCreateMaterial, s, m2Create);
  if (!s) {
    Log::Error("Missing shader in " + GetGameObject().Name());
    // Only disables: isSupported keeps its value, since a missing shader says nothing about the
    // device.
    SetEnabled(false);
    return nullptr;
  }
  // Reuse needs the very same shader object, and it keeps whatever properties were already set on
  // the material.
  if (s->IsSupported() && m2Create && m2Create->GetShader() == s) return m2Create;
  if (!s->IsSupported()) {
    NotSupported();
    Log::Error("The shader " + s->Name() + " on effect " + GetGameObject().Name() + " is not supported on this platform!");
    return nullptr;
  }
  // shared_from_this needs a shader that a shared_ptr already owns; for any other it throws
  // std::bad_weak_ptr.
  return std::make_shared<engine::Material>(s->shared_from_this());
}

void MLPostEffectsBase::NotSupported() {
  HOTFIX(NotSupported);
  SetEnabled(false);
  isSupported = false;
}

engine::Camera* MLPostEffectsBase::GetCamera() {
  HOTFIX(GetCamera);
  // A separate flag lets a failed lookup be remembered too. The search runs once, so a camera
  // added to the object later is not found.
  if (!cameraLooked_) {
    m_Camera = engine::Ref<engine::Camera>(GetGameObject().GetComponent<engine::Camera>());
    cameraLooked_ = true;
  }
  return m_Camera.Get();
}

engine::Shader* MLPostEffectsBase::LoadShaderLikeML(std::string_view shaderName) {
  HOTFIX(LoadShaderLikeML, shaderName);
  engine::Shader* s = engine::Shader::Find(shaderName);
  if (!s) {
    Log::Error("Shader is null, Please check shader name of " + std::string(shaderName));
  } else if (!s->IsSupported()) {
    Log::Error("Shader is not supported, Please check shader name of " + std::string(shaderName));
  }
  // Problems are only logged here: the caller may receive null or an unsupported shader and has to
  // test for both.
  return s;
}

void MLPostEffectsBase::Bind(engine::reflect::ClassBuilder<MLPostEffectsBase>& c) {
  c.Base<engine::Component>().Doc("The base of the camera image effects: device support and effect materials.");
  c.Field("supportHDRTextures", &MLPostEffectsBase::supportHDRTextures);
  c.Field("supportDX11", &MLPostEffectsBase::supportDX11);
  c.Field("isSupported", &MLPostEffectsBase::isSupported);
  c.Field("graphicsTier", &MLPostEffectsBase::graphicsTier);
  // Lets a script leave out either argument. A given needHdr selects the two-argument check, and a
  // missing needDepth counts as false, so (nil, true) becomes CheckSupport(false, true).
  c.Method("CheckSupport", [](MLPostEffectsBase& e, std::optional<bool> needDepth, std::optional<bool> needHdr) {
     return needHdr ? e.CheckSupport(needDepth.value_or(false), *needHdr) : e.CheckSupport(needDepth.value_or(false));
   }).Params({"needDepth", "needHdr"});
  c.Method("CheckShaderAndCreateMaterial", &MLPostEffectsBase::CheckShaderAndCreateMaterial).Params({"s", "m2Create"});
  c.Method("NotSupported", &MLPostEffectsBase::NotSupported);
  c.Method("Dx11Support", &MLPostEffectsBase::Dx11Support);
}

PostEffectsBase::PostEffectsBase() { HOTFIX_CTOR(); }

void PostEffectsBase::Start() {
  HOTFIX(Start);
  if (!SystemInfo::SupportsImageEffects()) {
    Log::Warning("This platform does not support image effects.");
    SetEnabled(false);
  }
}

void PostEffectsBase::Bind(engine::reflect::ClassBuilder<PostEffectsBase>& c) {
  c.Base<engine::Component>().Doc("The smaller base of image effects: disabled where image effects do not run.");
}

}  // namespace render
