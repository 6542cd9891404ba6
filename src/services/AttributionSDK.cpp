#include "services/AttributionSDK.h"

#include "launch/Config.h"
#include "services/Logger.h"
#include "services/Redact.h"
#include "services/ServiceBackend.h"
#include "services/backend/AttributionService.h"
#include "services/backend/ServiceJournal.h"

services::AttributionService& AttributionSDK::Service() { return services::ServiceBackend<services::AttributionService>::Get(); }

void AttributionSDK::Initialize() {
  const std::string key = engine::Engine::Current().GetSettings().GetString("services.attribution.dev_key");
  services::ServiceJournal::Conceal(key);
  if (key.empty()) Logger::LogError("AttributionSDK: services.attribution.dev_key is not set");
  auto& service = Service();
  service.SetIsDebug(Config::Debug);
  engine::Ref<AttributionSDK> self(this);
  service.InitSDK(key, "", [self](services::ConversionCallback kind, const std::string& payload) {
    if (!self) return;
    switch (kind) {
      case services::ConversionCallback::DataReceived: self->OnConversionDataReceived(payload); break;
      case services::ConversionCallback::DataFailed: self->OnConversionDataFailed(payload); break;
      case services::ConversionCallback::AppOpenAttribution: self->OnAppOpenAttribution(payload); break;
      case services::ConversionCallback::AppOpenAttributionFailed: self->OnAppOpenAttributionFailed(payload); break;
    }
  });
  service.StartSDK();
  Logger::Log("AttributionSDK: started (key {0})", Redact(key));
}

void AttributionSDK::OnConversionDataReceived(const std::string& payload) { Service().Log("didReceiveConversionData", payload); }

void AttributionSDK::OnConversionDataFailed(const std::string& error) {
  Service().Log("didReceiveConversionDataWithError", error);
}

void AttributionSDK::OnAppOpenAttribution(const std::string& payload) { Service().Log("onAppOpenAttribution", payload); }

void AttributionSDK::OnAppOpenAttributionFailed(const std::string& error) { Service().Log("onAppOpenAttributionFailure", error); }

void AttributionSDK::SendEvent(const std::string& eventName, const TextMap& values) { Service().SendEvent(eventName, values); }

void AttributionSDK::SetAdditionalData(const TextMap& data) { Service().SetAdditionalData(data); }

void AttributionSDK::SetCustomerUserId(const std::string& id) { Service().SetCustomerUserId(id); }
