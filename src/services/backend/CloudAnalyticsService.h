#pragma once
// The cloud analytics service: a dependency check answered later on the service's own
// thread, a user id and named events with parameters. The desktop backend journals every
// call ("cloud_analytics.jsonl") and answers the check after "services.cloud_analytics.
// ready_delay_ms" with "services.cloud_analytics.dependency_status" ("Available" means
// ready). "services.cloud_analytics.backend": "recorder" (default) or "off" (journals
// nothing, answers "Available").

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Settings;
}

namespace services {

class CloudAnalyticsService {
 public:
  virtual ~CloudAnalyticsService() = default;
  static std::unique_ptr<CloudAnalyticsService> Create(const engine::Settings& settings);

  // The dependency status that means the service can be used.
  static constexpr const char* kAvailable = "Available";

  // `answer` runs once, on the service's thread, with the dependency status.
  virtual void CheckDependenciesAsync(std::function<void(const std::string& status)> answer) = 0;
  // The name of the default application handle.
  virtual std::string DefaultApp() const = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  // `parameters`: an object of parameter names to values, or null for none. Any thread.
  virtual void LogEvent(const std::string& name, const nlohmann::ordered_json& parameters) = 0;
  // No answer runs once this returns.
  virtual void Stop() = 0;
};

}  // namespace services
