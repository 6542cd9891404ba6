#pragma once
// The install-attribution service: initialised with its key and a receiver of conversion
// callbacks, started, then sent in-app events with text values, additional data and a
// customer user id; it keeps a log of its own. The desktop backend journals every call
// ("attribution.jsonl") and, once started, answers with the conversion data of
// "services.attribution.conversion_data" (an object; absent or null: a conversion
// failure) on the main thread, as the platform delivers its callbacks.
// "services.attribution.backend": "recorder" (default) or "off".

#include <functional>
#include <memory>
#include <string>

#include "services/TextMap.h"

namespace engine {
class Settings;
}

namespace services {

enum class ConversionCallback { DataReceived, DataFailed, AppOpenAttribution, AppOpenAttributionFailed };

class AttributionService {
 public:
  using Values = TextMap;
  // Called on the main thread with the kind of callback and its payload text.
  using Receiver = std::function<void(ConversionCallback kind, const std::string& payload)>;

  virtual ~AttributionService() = default;
  static std::unique_ptr<AttributionService> Create(const engine::Settings& settings);

  virtual void SetIsDebug(bool on) = 0;
  virtual void InitSDK(const std::string& devKey, const std::string& appId, Receiver receiver) = 0;
  virtual void StartSDK() = 0;
  virtual void SendEvent(const std::string& name, const Values& values) = 0;
  virtual void SetAdditionalData(const Values& data) = 0;
  virtual void SetCustomerUserId(const std::string& id) = 0;
  // The service's own log.
  virtual void Log(const std::string& tag, const std::string& payload) = 0;
};

}  // namespace services
