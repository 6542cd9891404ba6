/*
 * Provides the desktop attribution backends and chooses between them by the settings. The
 * recording one writes its calls to a journal, keeps the receiver given to InitSDK, and on
 * StartSDK queues one conversion answer to the main thread through Loom. InitSDK must therefore
 * come before StartSDK for an answer to arrive.
 */
#include "services/backend/AttributionService.h"

#include "engine/core/Log.h"
#include "engine/storage/Settings.h"
#include "services/Loom.h"
#include "services/backend/ServiceJournal.h"

namespace services {

namespace {
using Json = nlohmann::ordered_json;

Json ToJson(const AttributionService::Values& values) {
  Json out = Json::object();
  for (auto& [k, v] : values) out[k] = v;
  return out;
}

class RecordingAttribution : public AttributionService {
 public:
  RecordingAttribution(std::filesystem::path journal, Json conversion)
      : journal_("attribution", std::move(journal)), conversion_(std::move(conversion)) {}

  void SetIsDebug(bool on) override { journal_.Write("SetIsDebug", {}, nullptr, {{"on", on}}); }
  void InitSDK(const std::string& devKey, const std::string& appId, Receiver receiver) override {
    receiver_ = std::move(receiver);
    journal_.Write("InitSDK", {}, nullptr, {{"dev_key", devKey}, {"app_id", appId}});
  }
  void StartSDK() override {
    journal_.Write("StartSDK");
    // Without a receiver the start is still journaled, but no answer is queued.
    if (!receiver_) return;
    // The platform answers from its own side a little later, on the main thread.
    bool received = conversion_.is_object();
    std::string payload = received ? conversion_.dump() : std::string("conversion data unavailable");
    Loom::ins();
    // The task holds copies of the receiver and payload and does not capture this object, so it
    // can still run after the backend is gone.
    Loom::QueueOnMainThread([receiver = receiver_, received, payload] {
      receiver(received ? ConversionCallback::DataReceived : ConversionCallback::DataFailed, payload);
    });
  }
  void SendEvent(const std::string& name, const Values& values) override { journal_.Write("SendEvent", name, ToJson(values)); }
  void SetAdditionalData(const Values& data) override { journal_.Write("SetAdditionalData", {}, ToJson(data)); }
  void SetCustomerUserId(const std::string& id) override { journal_.Write("SetCustomerUserId", {}, nullptr, {{"id", id}}); }
  void Log(const std::string& tag, const std::string& payload) override {
    journal_.Write("Log", tag, nullptr, {{"payload", payload}});
  }

 private:
  ServiceJournal journal_;
  Json conversion_;
  Receiver receiver_;
};

// Drops the receiver as well, so with "off" no conversion answer comes, not even a failure.
class NoAttribution : public AttributionService {
 public:
  void SetIsDebug(bool) override {}
  void InitSDK(const std::string&, const std::string&, Receiver) override {}
  void StartSDK() override {}
  void SendEvent(const std::string&, const Values&) override {}
  void SetAdditionalData(const Values&) override {}
  void SetCustomerUserId(const std::string&) override {}
  void Log(const std::string&, const std::string&) override {}
};
}  // namespace

std::unique_ptr<AttributionService> AttributionService::Create(const engine::Settings& s) {
  std::string backend = s.GetString("services.attribution.backend", "recorder");
  if (backend == "off") return std::make_unique<NoAttribution>();
  // Only a warning: an unknown name continues below and gets the recorder.
  if (backend != "recorder") engine::Log::Warningf("services.attribution.backend \"{}\" is unknown; recording", backend);
  Json conversion = nullptr;
  // Each level is tested before it is indexed, because operator[] does not report a missing key.
  // If one is missing, the conversion stays null.
  if (auto& doc = s.Json(); doc.contains("services") && doc["services"].contains("attribution") &&
                            doc["services"]["attribution"].contains("conversion_data")) {
    // Going through text gives an ordered_json whatever JSON type the settings use.
    conversion = Json::parse(doc["services"]["attribution"]["conversion_data"].dump());
  }
  return std::make_unique<RecordingAttribution>(ServiceJournal::FileFor(s, "attribution"), std::move(conversion));
}

}  // namespace services
