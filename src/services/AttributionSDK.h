#pragma once
// The install-attribution service, a component singleton: it receives the service's
// conversion callbacks and writes each payload to the service's log under its tag. The
// service's key is the setting "services.attribution.dev_key".

#include <string>

#include "engine/reflect/Script.h"
#include "engine/scene/MonoSingleton.h"
#include "services/TextMap.h"

namespace services {
class AttributionService;

class AttributionSDK : public engine::MonoSingleton<AttributionSDK> {
  SCRIPT_CLASS(AttributionSDK)

 public:
  // The attribution service's standard key for the revenue of an in-app event.
  static constexpr const char* RevenueKey = "af_revenue";

  void Initialize();

  // Conversion callbacks of the service.
  void OnConversionDataReceived(const std::string& payload);
  void OnConversionDataFailed(const std::string& error);
  void OnAppOpenAttribution(const std::string& payload);
  void OnAppOpenAttributionFailed(const std::string& error);

  // The service itself, for the other wrappers.
  static void SendEvent(const std::string& eventName, const TextMap& values);
  static void SetAdditionalData(const TextMap& data);
  static void SetCustomerUserId(const std::string& id);
  static services::AttributionService& Service();
};

}  // namespace services
