#include "engine/platform/SystemInfo.h"

#include <malloc.h>

#include "engine/core/Engine.h"

namespace engine {

namespace {
const Settings& Current() {
  static const Settings defaults;
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSettings() : defaults;
}
const DeviceSettings& Device() { return Current().Device(); }
}  // namespace

std::string SystemInfo::DeviceModel() { return Device().model; }
std::string SystemInfo::DeviceName() { return Device().name; }
std::string SystemInfo::DeviceType() { return Device().type; }
std::string SystemInfo::DeviceUniqueIdentifier() { return Device().uniqueId; }
std::string SystemInfo::OperatingSystem() { return Device().operatingSystem; }
int SystemInfo::SystemMemorySize() { return Device().systemMemoryMB; }
int SystemInfo::GraphicsDeviceID() { return Device().graphicsDeviceId; }
std::string SystemInfo::GraphicsDeviceName() { return Device().graphicsDevice; }
std::string SystemInfo::GraphicsDeviceVendor() { return Device().graphicsVendor; }
int SystemInfo::GraphicsDeviceVendorID() { return Device().graphicsVendorId; }
std::string SystemInfo::GraphicsDeviceVersion() { return Device().graphicsVersion; }
int SystemInfo::GraphicsMemorySize() { return Device().graphicsMemoryMB; }

int64_t SystemInfo::UsedHeapSize() {
  struct mallinfo2 info = ::mallinfo2();
  // Small blocks from the arenas plus the large ones mapped on their own.
  return int64_t(info.uordblks + info.hblkhd);
}

}  // namespace engine
