#pragma once
// The event-analytics service: events with typed properties, first-time events, timed
// events, super properties and user properties. The desktop backend journals every call
// ("event_analytics.jsonl") and keeps the service's own rules: a first-time event is
// recorded once per check id (once per device without one), across launches; a timed
// event's next track carries "#duration", the seconds since its timer started; super
// properties ride along with every later event; a set-once user property keeps its first
// value. Its state (distinct id, first-time checks, super and user properties) lives in
// "event_analytics_state.json" beside the journal. "services.event_analytics.backend":
// "recorder" (default) or "off".

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Settings;
}

namespace services {

class EventAnalyticsService {
 public:
  using Properties = nlohmann::ordered_json;  // an object of property names to values

  virtual ~EventAnalyticsService() = default;
  static std::unique_ptr<EventAnalyticsService> Create(const engine::Settings& settings);

  virtual void Start(const std::string& appId, const std::string& server) = 0;
  virtual void EnableThirdPartySharing(const std::string& partner) = 0;
  virtual void EnableAutoTrack() = 0;
  virtual void EnableLog(bool on) = 0;
  virtual std::string GetDistinctId() = 0;
  virtual void Login(const std::string& accountId) = 0;
  virtual void Track(const std::string& name, const Properties& properties) = 0;
  virtual void TrackFirst(const std::string& name, const Properties& properties, const std::string& firstCheckId) = 0;
  virtual void TimeEvent(const std::string& name) = 0;
  virtual void SetSuperProperties(const Properties& properties) = 0;
  virtual void UserSet(const Properties& properties) = 0;
  virtual void UserAdd(const Properties& properties) = 0;
  virtual void UserSetOnce(const Properties& properties) = 0;
};

}  // namespace services
