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

  // Bytes of the heap in use by the process right now (allocated and not yet freed).
  static int64_t UsedHeapSize();
};

}  // namespace engine
