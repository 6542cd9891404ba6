#pragma once
// Starts every platform service in a fixed order: the crash reporter first, so that a
// failure while starting the others is reported, and attribution last.

#include "engine/reflect/Script.h"

namespace services {

class SDK {
  SCRIPT_CLASS(SDK)

 public:
  // Waits for none of the services; a service that fails to start is logged and the
  // next one is started all the same.
  static void Initialize();
};

}  // namespace services
