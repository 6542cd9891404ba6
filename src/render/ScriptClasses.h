#pragma once
// The script-visible classes of screen-ratio adaptation, each a global of its own name:
// Adapt, DeviceUtil, CameraAdapt, UICameraAdapt, RawImageAdapt and ParticleScaleAdapt.
// Call before creating a Lua machine; idempotent.

namespace render {

void RegisterRenderScriptClasses();

}  // namespace render
