#pragma once
// The cloud analytics service. It is not ready until its dependency check, answered on
// the service's own thread, succeeds; events logged before wait in memory, in order, and
// are logged as soon as it is ready (a failed check leaves them waiting for the rest of
// the run). The waiting lists and the application handle share one lock, which the flush
// holds, so an event logged during the flush still comes after the waiting ones.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/reflect/Script.h"
#include "services/TextMap.h"

namespace services {

class CloudAnalyticsSDK {
  SCRIPT_CLASS(CloudAnalyticsSDK)

 public:
  static void Initialize();
  // One text parameter per entry, or none for an absent or empty map.
  static void LogEvent(const std::string& name, const std::optional<TextMap>& values);
  // The same with typed parameters (a JSON object of names to numbers and texts).
  static void LogTypedEvent(const std::string& name, const nlohmann::ordered_json& parameters);
  // Throws "test exception please ignore", to try the crash reporter.
  static void TestCrash();

  static bool IsReady();
  // The number of events waiting for the service.
  static size_t WaitingCount();
};

}  // namespace services
