/*
 * Starts the install-attribution service and routes its conversion callbacks back to the
 * component. Initialize configures the service, registers one callback that fans out by kind to
 * the four On... methods, and then starts it. Those methods write the payload to the service's log
 * under a fixed tag. The static methods forward straight to the service, so other wrappers can use
 * them without the component instance.
 */
#include "services/AttributionSDK.h"

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/ScriptSingletons.h"
#include "services/Logger.h"
#include "services/Redact.h"
#include "services/ScriptValues.h"
#include "services/ServiceBackend.h"
#include "services/ServiceSettings.h"
#include "services/backend/AttributionService.h"
#include "services/backend/ServiceJournal.h"

namespace services {

services::AttributionService& AttributionSDK::Service() {
  HOTFIX_STATIC(Service);
  return services::ServiceBackend<services::AttributionService>::Get();
}

void AttributionSDK::Initialize() {
  HOTFIX(Initialize);
  const std::string key = engine::Engine::Current().GetSettings().GetString("services.attribution.dev_key");
  // Conceal comes before the key is passed to the service or mentioned in a log line; keep it
  // first when adding steps here.
  services::ServiceJournal::Conceal(key);
  if (key.empty()) Logger::LogError("AttributionSDK: services.attribution.dev_key is not set");
  auto& service = Service();
  // The debug flag is set before InitSDK, so that initialisation already runs with it.
  service.SetIsDebug(services::ServiceSettings::Debug);
  // The callback may come after this component is gone. It therefore captures a Ref and tests it,
  // dropping the payload when the Ref is empty, where a captured raw pointer would dangle.
  engine::Ref<AttributionSDK> self(this);
  service.InitSDK(key, "", [self](services::ConversionCallback kind, const std::string& payload) {
    if (!self) return;
    // Going through the member methods, instead of logging here, lets their hotfix slots see each
    // payload.
    switch (kind) {
      case services::ConversionCallback::DataReceived: self->OnConversionDataReceived(payload); break;
      case services::ConversionCallback::DataFailed: self->OnConversionDataFailed(payload); break;
      case services::ConversionCallback::AppOpenAttribution: self->OnAppOpenAttribution(payload); break;
      case services::ConversionCallback::AppOpenAttributionFailed: self->OnAppOpenAttributionFailed(payload); break;
    }
  });
  // Started last, once the callback that receives the conversion data is in place.
  service.StartSDK();
  Logger::Log("AttributionSDK: started (key {0})", Redact(key));
}

void AttributionSDK::OnConversionDataReceived(const std::string& payload) {
  HOTFIX(OnConversionDataReceived, payload);
  // The tag is the text that identifies this kind of callback in the service's log. Each of the
  // four handlers has its own, so a change here affects whoever reads that log.
  Service().Log("didReceiveConversionData", payload);
}

void AttributionSDK::OnConversionDataFailed(const std::string& error) {
  HOTFIX(OnConversionDataFailed, error);
  Service().Log("didReceiveConversionDataWithError", error);
}

void AttributionSDK::OnAppOpenAttribution(const std::string& payload) {
  HOTFIX(OnAppOpenAttribution, payload);
  Service().Log("onAppOpenAttribution", payload);
}

void AttributionSDK::OnAppOpenAttributionFailed(const std::string& error) {
  HOTFIX(OnAppOpenAttributionFailed, error);
  Service().Log("onAppOpenAttributionFailure", error);
}

// Needs no instance, hence the static hotfix form, as in the two setters below.
void AttributionSDK::SendEvent(const std::string& eventName, const TextMap& values) {
  HOTFIX_STATIC(SendEvent, eventName, values);
  Service().SendEvent(eventName, values);
}

void AttributionSDK::SetAdditionalData(const TextMap& data) {
  HOTFIX_STATIC(SetAdditionalData, data);
  Service().SetAdditionalData(data);
}

void AttributionSDK::SetCustomerUserId(const std::string& id) {
  HOTFIX_STATIC(SetCustomerUserId, id);
  Service().SetCustomerUserId(id);
}

void AttributionSDK::Bind(engine::reflect::ClassBuilder<AttributionSDK>& c) {
  c.Doc("The install-attribution service; its conversion callbacks are written to the service's log.");
  engine::BindMonoSingleton(c);
  c.Constant("RevenueKey", RevenueKey);
  c.Method("Initialize", &AttributionSDK::Initialize);
  c.Method("OnConversionDataReceived", &AttributionSDK::OnConversionDataReceived).Params({"payload"});
  c.Method("OnConversionDataFailed", &AttributionSDK::OnConversionDataFailed).Params({"error"});
  c.Method("OnAppOpenAttribution", &AttributionSDK::OnAppOpenAttribution).Params({"payload"});
  c.Method("OnAppOpenAttributionFailed", &AttributionSDK::OnAppOpenAttributionFailed).Params({"error"});
  c.Static("SendEvent", &SendEvent).Params({"eventName", "values"});
  c.Static("SetAdditionalData", &SetAdditionalData).Params({"data"});
  c.Static("SetCustomerUserId", &SetCustomerUserId).Params({"id"});
}

}  // namespace services
