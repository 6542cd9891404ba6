/*
 * Registers the rendering components and helpers with the reflection system in one call, which is
 * what makes them visible to scripts.
 */
#include "render/ScriptClasses.h"

#include "engine/reflect/ClassBuilder.h"
#include "render/Adapt.h"
#include "render/AutoSetGameQuality.h"
#include "render/BgBlurEffect.h"
#include "render/BloomEffects.h"
#include "render/CameraAdapt.h"
#include "render/ColorGrading3DLut.h"
#include "render/PostEffectsBase.h"

namespace render {

void RegisterRenderScriptClasses() {
  using engine::reflect::Register;
  Register<Adapt>();
  Register<DeviceUtil>();
  Register<CameraAdapt>();
  Register<UICameraAdapt>();
  Register<RawImageAdapt>();
  Register<ParticleScaleAdapt>();
  // Bases are listed ahead of the classes built on them: this one before MLPEColorGrading3DLUT,
  // PostEffectsBase before SkyLight.
  Register<MLPostEffectsBase>();
  Register<MLPEColorGrading3DLUT>();
  Register<PostEffectsBase>();
  Register<BgBlurEffect>();
  Register<BloomRenderer>();
  Register<Bloom>();
  Register<SkyLight>();
  Register<ShaderGlobal>();
  Register<PEConfig>();
  Register<AutoSetGameQuality>();
}

}  // namespace render
