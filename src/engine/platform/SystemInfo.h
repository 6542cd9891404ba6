#pragma once
// What the device and its graphics hardware report, from the settings ("device.*"; see
// DeviceSettings). Without an engine the defaults of the settings apply.

#include <cstdint>
#include <string>

#include "engine/reflect/Script.h"

namespace engine {

class SystemInfo {
  SCRIPT_CLASS(SystemInfo)

 public:
  static std::string DeviceModel();
  static std::string DeviceName();
  static std::string DeviceType();
  static std::string DeviceUniqueIdentifier();
  static std::string OperatingSystem();
  static int SystemMemorySize();  // MB
  static int GraphicsDeviceID();
  static std::string GraphicsDeviceName();
  static std::string GraphicsDeviceVendor();
  static int GraphicsDeviceVendorID();
  static std::string GraphicsDeviceVersion();
  static int GraphicsMemorySize();  // MB

  // What the graphics hardware can do, as an OpenGL ES 3.0 phone reports it (what the
  // renderer needs of every device): image effects, render textures of every format and
  // with depth, 3D textures; shader level 35 (no compute shaders); graphics tier 1.
  static bool SupportsImageEffects();
  static bool SupportsHalfFloatRenderTextures();
  static bool SupportsDepthRenderTextures();
  static bool Supports3DTextures();
  static bool SupportsComputeShaders();
  static int GraphicsShaderLevel();
  static int GraphicsTier();

  // Bytes of the heap in use by the process right now (allocated and not yet freed).
  static int64_t UsedHeapSize();
};

}  // namespace engine
