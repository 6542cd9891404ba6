/*
 * Makes the engine's C++ classes and enums known to the reflection layer, group by group:
 * interface, rendering, sound, network, device, physics and tweens. Classes are registered
 * directly or through a helper of their own subsystem, while the enums get their script names and
 * documentation in place. Nothing is kept here; the result lives in the registry behind
 * reflect::Register.
 */
#include "engine/ScriptClasses.h"

#include "engine/animation/AnimationScriptClasses.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Screen.h"
#include "engine/physics/ScriptClasses.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/SystemInfo.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScriptClasses.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScriptClasses.h"
#include "engine/ui/Widgets.h"
#include "engine/web/WebRequest.h"

namespace engine {

// Runs straight through without a guard, so a repeated call is harmless only as long as each
// Register call and each helper tolerates a repeat. Anything added here has to keep to that.
void RegisterEngineScriptClasses() {
  using reflect::Register;
  using reflect::RegisterEnum;

  // The interface.
  Register<RectTransform>();
  // An enum cannot have a member function that describes it, so its names are given in a lambda.
  RegisterEnum<RenderMode>([](reflect::EnumBuilder<RenderMode>& e) {
    e.Name("RenderMode").Namespace("Engine").Doc("Where a canvas draws.");
    // The string is the name offered to scripts and is independent of the C++ enumerator: a new
    // enumerator needs its own Value call here.
    e.Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay).Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera);
    e.Value("WorldSpace", RenderMode::WorldSpace);
  });
  Register<Canvas>();
  Register<CanvasScaler>();
  Register<Text>();
  Register<Button>();
  Register<Image>();
  Register<Slider>();
  Register<CanvasGroup>();
  Register<RawImage>();
  RegisterInterfaceScriptClasses();

  // Rendering.
  RegisterEnum<CameraClearFlags>([](reflect::EnumBuilder<CameraClearFlags>& e) {
    e.Name("CameraClearFlags").Namespace("Engine").Doc("What a camera clears of its viewport before drawing.");
    e.Value("Skybox", CameraClearFlags::Skybox).Value("SolidColor", CameraClearFlags::SolidColor);
    e.Value("Depth", CameraClearFlags::Depth).Value("Nothing", CameraClearFlags::Nothing);
  });
  RegisterRenderScriptClasses();
  Register<Camera>();
  Register<Graphics>();
  Register<Texture>();
  Register<Material>();
  Register<Renderer>();
  Register<MeshRenderer>();
  Register<ParticleSystemRenderer>();
  RegisterEnum<ParticleSystemScalingMode>([](reflect::EnumBuilder<ParticleSystemScalingMode>& e) {
    e.Name("ParticleSystemScalingMode").Namespace("Engine").Doc("How a transform's scale reaches its particles.");
    e.Value("Hierarchy", ParticleSystemScalingMode::Hierarchy).Value("Local", ParticleSystemScalingMode::Local);
    e.Value("Shape", ParticleSystemScalingMode::Shape);
  });
  Register<ParticleSystem>();
  // Brings in Animator, AnimatorController, AnimatorStateInfo and StateBehaviour.
  RegisterAnimationScriptClasses();

  // Sound, the network, the screen and the device.
  Register<AudioMixer>();
  RegisterEnum<WebRequestKind>([](reflect::EnumBuilder<WebRequestKind>& e) {
    e.Name("WebRequestKind").Namespace("Engine").Doc("What a web request fetches.");
    e.Value("Data", WebRequestKind::Data).Value("AssetBundle", WebRequestKind::AssetBundle);
  });
  Register<WebRequest>();
  Register<Screen>();
  Register<SystemInfo>();
  Register<AndroidJavaObject>();
  Register<AndroidJavaClass>();

  // Physics.
  physics::RegisterScriptClasses();

  // Tweens.
  RegisterTweenScriptClasses();
}

}  // namespace engine
