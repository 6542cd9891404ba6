/*
 * Answers questions about the device from three sources: the current engine's device settings,
 * constants written here, and the C library's heap statistics. The settings getters go through
 * Device and Current on every call and keep nothing between calls. Bind then publishes getters to
 * scripts as static properties. Each public getter opens with a HOTFIX_STATIC line carrying its
 * own name, which a new or renamed getter has to match.
 */
#include "engine/platform/SystemInfo.h"

#include <malloc.h>

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

namespace {
// Without a current engine the default settings answer, so the getters also work before one
// exists. The engine is looked up each time, not remembered, so answers follow a change of engine;
// the defaults are built once, on first need.
const Settings& Current() {
  static const Settings defaults;
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSettings() : defaults;
}
const DeviceSettings& Device() { return Current().Device(); }
}  // namespace

std::string SystemInfo::DeviceModel() {
  HOTFIX_STATIC(DeviceModel);
  // Returned by value: the caller's string stays good even if the settings change or go away
  // later.
  return Device().model;
}
std::string SystemInfo::DeviceName() {
  HOTFIX_STATIC(DeviceName);
  return Device().name;
}
std::string SystemInfo::DeviceType() {
  HOTFIX_STATIC(DeviceType);
  return Device().type;
}
std::string SystemInfo::DeviceUniqueIdentifier() {
  HOTFIX_STATIC(DeviceUniqueIdentifier);
  return Device().uniqueId;
}
std::string SystemInfo::OperatingSystem() {
  HOTFIX_STATIC(OperatingSystem);
  return Device().operatingSystem;
}
int SystemInfo::SystemMemorySize() {
  HOTFIX_STATIC(SystemMemorySize);
  return Device().systemMemoryMB;
}
int SystemInfo::GraphicsDeviceID() {
  HOTFIX_STATIC(GraphicsDeviceID);
  return Device().graphicsDeviceId;
}
std::string SystemInfo::GraphicsDeviceName() {
  HOTFIX_STATIC(GraphicsDeviceName);
  return Device().graphicsDevice;
}
std::string SystemInfo::GraphicsDeviceVendor() {
  HOTFIX_STATIC(GraphicsDeviceVendor);
  return Device().graphicsVendor;
}
int SystemInfo::GraphicsDeviceVendorID() {
  HOTFIX_STATIC(GraphicsDeviceVendorID);
  return Device().graphicsVendorId;
}
std::string SystemInfo::GraphicsDeviceVersion() {
  HOTFIX_STATIC(GraphicsDeviceVersion);
  return Device().graphicsVersion;
}
int SystemInfo::GraphicsMemorySize() {
  HOTFIX_STATIC(GraphicsMemorySize);
  return Device().graphicsMemoryMB;
}

// From here to GraphicsTier the answers are constants, which neither the settings nor the real
// hardware influence.
bool SystemInfo::SupportsImageEffects() {
  HOTFIX_STATIC(SupportsImageEffects);
  return true;
}
bool SystemInfo::SupportsHalfFloatRenderTextures() {
  HOTFIX_STATIC(SupportsHalfFloatRenderTextures);
  return true;
}
bool SystemInfo::SupportsDepthRenderTextures() {
  HOTFIX_STATIC(SupportsDepthRenderTextures);
  return true;
}
bool SystemInfo::Supports3DTextures() {
  HOTFIX_STATIC(Supports3DTextures);
  return true;
}
bool SystemInfo::SupportsComputeShaders() {
  HOTFIX_STATIC(SupportsComputeShaders);
  return false;
}
int SystemInfo::GraphicsShaderLevel() {
  HOTFIX_STATIC(GraphicsShaderLevel);
  return 35;
}
int SystemInfo::GraphicsTier() {
  HOTFIX_STATIC(GraphicsTier);
  return 1;
}

int64_t SystemInfo::UsedHeapSize() {
  HOTFIX_STATIC(UsedHeapSize);
  // mallinfo2 has size_t fields, where the older mallinfo has int ones that wrap on large heaps.
  // It knows only memory taken through malloc, not pages the program maps directly.
  struct mallinfo2 info = ::mallinfo2();
  // Small blocks from the arenas plus the large ones mapped on their own.
  return int64_t(info.uordblks + info.hblkhd);
}

// A getter reaches scripts only through a line here. The quoted names are what scripts use, so
// changing one breaks them, while a C++ method can be renamed freely if its line is updated.
void SystemInfo::Bind(reflect::ClassBuilder<SystemInfo>& c) {
  c.Namespace("Engine").Doc("What the device and its graphics hardware report.");
  c.StaticProperty("deviceModel", &SystemInfo::DeviceModel);
  c.StaticProperty("deviceName", &SystemInfo::DeviceName);
  c.StaticProperty("deviceType", &SystemInfo::DeviceType);
  c.StaticProperty("deviceUniqueIdentifier", &SystemInfo::DeviceUniqueIdentifier);
  c.StaticProperty("operatingSystem", &SystemInfo::OperatingSystem);
  c.StaticProperty("systemMemorySize", &SystemInfo::SystemMemorySize).Doc("MB");
  c.StaticProperty("graphicsDeviceID", &SystemInfo::GraphicsDeviceID);
  c.StaticProperty("graphicsDeviceName", &SystemInfo::GraphicsDeviceName);
  c.StaticProperty("graphicsDeviceVendor", &SystemInfo::GraphicsDeviceVendor);
  c.StaticProperty("graphicsDeviceVendorID", &SystemInfo::GraphicsDeviceVendorID);
  c.StaticProperty("graphicsDeviceVersion", &SystemInfo::GraphicsDeviceVersion);
  c.StaticProperty("graphicsMemorySize", &SystemInfo::GraphicsMemorySize).Doc("MB");
  c.StaticProperty("supportsImageEffects", &SystemInfo::SupportsImageEffects);
  c.StaticProperty("supports3DTextures", &SystemInfo::Supports3DTextures);
  c.StaticProperty("supportsComputeShaders", &SystemInfo::SupportsComputeShaders);
  c.StaticProperty("graphicsShaderLevel", &SystemInfo::GraphicsShaderLevel);
  // In bytes, unlike the two memory sizes above, which are in MB; convert before comparing them.
  c.StaticProperty("usedHeapSize", &SystemInfo::UsedHeapSize).Doc("bytes of the heap in use by the process now");
}

}  // namespace engine
