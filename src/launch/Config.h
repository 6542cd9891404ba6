#pragma once
// The launcher's global switches. Debug is the platform services' own switch
// (services::ServiceSettings), held here by reference under the name the scripts know.

#include <string>

#include "engine/reflect/Script.h"
#include "services/ServiceSettings.h"

namespace launch {

class Config {
  SCRIPT_CLASS(Config)

 public:
  // Passed to the platform services as their debug-log switch.
  static inline bool& Debug = services::ServiceSettings::Debug;
  static inline bool IOS = false;
  // Replaced by the value that the URL list delivers.
  static inline std::string NetCheckSwitch = "1,1,1";
  // A development run (the setting "dev_reload.enabled", `ironvale run --dev`), set at
  // launch: the host reloads the scripts when the resource server has newer ones, and
  // starts the game again on them.
  static inline bool DevReload = false;
};

}  // namespace launch
