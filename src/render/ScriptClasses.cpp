#include "render/ScriptClasses.h"

#include "engine/reflect/ClassBuilder.h"
#include "render/Adapt.h"
#include "render/CameraAdapt.h"

namespace render {

void RegisterRenderScriptClasses() {
  using engine::reflect::Register;
  Register<Adapt>();
  Register<DeviceUtil>();
  Register<CameraAdapt>();
  Register<UICameraAdapt>();
  Register<RawImageAdapt>();
  Register<ParticleScaleAdapt>();
}

}  // namespace render
