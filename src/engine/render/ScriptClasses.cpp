/*
 * Registers the enums and classes of rendering and video with the reflection layer, so that
 * scripts can use them. An enum has no Bind of its own, so a lambda here gives its name,
 * namespace, doc line and values. A class such as RenderTexture describes itself in its Bind, and
 * only its type is named here. The groups run from textures through shaders, meshes and particles
 * to command buffers and video, with an enum such as RenderTextureFormat ahead of the class whose
 * signatures use it.
 */
#include "engine/render/ScriptClasses.h"

#include "engine/assets/Texture2D.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture3D.h"
#include "engine/render/TrailRenderer.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

// The value strings are tied to the C++ enumerators by hand. A changed string changes the name
// scripts must use without any compile error, and a new enumerator stays unknown to them until it
// gets a Value call here.
void RegisterRenderScriptClasses() {
  using reflect::Register;
  using reflect::RegisterEnum;

  RegisterEnum<FilterMode>([](reflect::EnumBuilder<FilterMode>& e) {
    e.Name("FilterMode").Namespace("Engine").Doc("How a texture is sampled between its pixels.");
    e.Value("Point", FilterMode::Point).Value("Bilinear", FilterMode::Bilinear).Value("Trilinear", FilterMode::Trilinear);
  });
  RegisterEnum<TextureWrapMode>([](reflect::EnumBuilder<TextureWrapMode>& e) {
    e.Name("TextureWrapMode").Namespace("Engine").Doc("What a texture shows outside 0..1.");
    e.Value("Repeat", TextureWrapMode::Repeat).Value("Clamp", TextureWrapMode::Clamp).Value("Mirror", TextureWrapMode::Mirror);
  });
  Register<Texture2D>();
  Register<Texture3D>();
  // The formats are also listed in the enum in RenderTexture.h and in FormatName in
  // RenderTexture.cpp. A new one belongs in all three, or the pool's leak report shows it as "?".
  RegisterEnum<RenderTextureFormat>([](reflect::EnumBuilder<RenderTextureFormat>& e) {
    e.Name("RenderTextureFormat").Namespace("Engine").Doc("The colour format of a render texture.");
    e.Value("ARGB32", RenderTextureFormat::ARGB32).Value("Depth", RenderTextureFormat::Depth);
    e.Value("ARGBHalf", RenderTextureFormat::ARGBHalf).Value("RGB565", RenderTextureFormat::RGB565);
    e.Value("ARGBFloat", RenderTextureFormat::ARGBFloat).Value("R8", RenderTextureFormat::R8);
    e.Value("RHalf", RenderTextureFormat::RHalf).Value("Default", RenderTextureFormat::Default);
    // Default, like DefaultHDR, is only for asking: Resolve replaces them when a texture is made,
    // so a script that asks for Default and then compares the texture's format with Default gets
    // false, and with ARGB32 true.
    e.Value("DefaultHDR", RenderTextureFormat::DefaultHDR);
  });
  Register<RenderTexture>();

  RegisterEnum<ShaderPropertyType>([](reflect::EnumBuilder<ShaderPropertyType>& e) {
    e.Name("ShaderPropertyType").Namespace("Engine").Doc("The kind of a shader property.");
    e.Value("Color", ShaderPropertyType::Color).Value("Vector", ShaderPropertyType::Vector);
    e.Value("Float", ShaderPropertyType::Float).Value("Range", ShaderPropertyType::Range);
    e.Value("Texture", ShaderPropertyType::Texture);
  });
  Register<Shader>();

  RegisterEnum<PrimitiveType>([](reflect::EnumBuilder<PrimitiveType>& e) {
    e.Name("PrimitiveType").Namespace("Engine").Doc("The engine's own meshes.");
    e.Value("Sphere", PrimitiveType::Sphere).Value("Capsule", PrimitiveType::Capsule);
    e.Value("Cylinder", PrimitiveType::Cylinder).Value("Cube", PrimitiveType::Cube);
    e.Value("Plane", PrimitiveType::Plane).Value("Quad", PrimitiveType::Quad);
  });
  Register<Mesh>();
  Register<QualitySettings>();
  Register<MeshFilter>();
  Register<SkinnedMeshRenderer>();
  Register<LineRenderer>();
  Register<TrailRenderer>();
  RegisterEnum<ParticleSystemStopBehavior>([](reflect::EnumBuilder<ParticleSystemStopBehavior>& e) {
    e.Name("ParticleSystemStopBehavior").Namespace("Engine").Doc("What Stop does with the particles alive.");
    e.Value("StopEmittingAndClear", ParticleSystemStopBehavior::StopEmittingAndClear);
    e.Value("StopEmitting", ParticleSystemStopBehavior::StopEmitting);
  });

  // RenderSystem::RunCommandBuffers takes a first and a last event, so the order of the C++
  // enumerators matters; a new event belongs at the same place in both lists.
  RegisterEnum<CameraEvent>([](reflect::EnumBuilder<CameraEvent>& e) {
    e.Name("CameraEvent").Namespace("Engine").Doc("The points of a camera's frame where command buffers run, in this order.");
    e.Value("BeforeDepthTexture", CameraEvent::BeforeDepthTexture).Value("AfterDepthTexture", CameraEvent::AfterDepthTexture);
    // The camera's drawing falls between these two events as one step. A buffer at BeforeSkybox
    // therefore runs after all of the drawing, not between its opaque and sky parts.
    e.Value("BeforeForwardOpaque", CameraEvent::BeforeForwardOpaque).Value("AfterForwardOpaque", CameraEvent::AfterForwardOpaque);
    e.Value("BeforeSkybox", CameraEvent::BeforeSkybox).Value("AfterSkybox", CameraEvent::AfterSkybox);
    e.Value("BeforeForwardAlpha", CameraEvent::BeforeForwardAlpha).Value("AfterForwardAlpha", CameraEvent::AfterForwardAlpha);
    // Image effects fall between these two: a buffer at BeforeImageEffects still works on the
    // temporary target that the effects read, one at AfterImageEffects comes after the last effect
    // has written the camera's own target.
    e.Value("BeforeImageEffects", CameraEvent::BeforeImageEffects).Value("AfterImageEffects", CameraEvent::AfterImageEffects);
    e.Value("AfterEverything", CameraEvent::AfterEverything);
  });
  RegisterEnum<BuiltinRenderTextureType>([](reflect::EnumBuilder<BuiltinRenderTextureType>& e) {
    e.Name("BuiltinRenderTextureType").Namespace("Engine").Doc("Render targets named by role.");
    e.Value("CameraTarget", BuiltinRenderTextureType::CameraTarget).Value("CurrentActive", BuiltinRenderTextureType::CurrentActive);
  });
  Register<RenderTargetIdentifier>();
  Register<CommandBuffer>();

  RegisterEnum<VideoSource>([](reflect::EnumBuilder<VideoSource>& e) {
    e.Name("VideoSource").Namespace("Engine").Doc("Where a video player's video comes from.");
    e.Value("VideoClip", VideoSource::VideoClip).Value("Url", VideoSource::Url);
  });
  RegisterEnum<VideoRenderMode>([](reflect::EnumBuilder<VideoRenderMode>& e) {
    e.Name("VideoRenderMode").Namespace("Engine").Doc("Where a video player draws.");
    e.Value("CameraFarPlane", VideoRenderMode::CameraFarPlane).Value("CameraNearPlane", VideoRenderMode::CameraNearPlane);
    // The first string names a value of VideoRenderMode, not the RenderTexture class registered
    // above; renaming one leaves the other as it is.
    e.Value("RenderTexture", VideoRenderMode::RenderTexture).Value("MaterialOverride", VideoRenderMode::MaterialOverride);
    e.Value("APIOnly", VideoRenderMode::APIOnly);
  });
  Register<VideoPlayer>();
}

}  // namespace engine
