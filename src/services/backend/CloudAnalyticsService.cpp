/*
 * Stands in for the cloud analytics platform by journaling calls and answering the dependency
 * check after a delay. User ids and events are written on the calling thread, while the check's
 * answer is journaled and delivered on the worker thread. Stop ends that worker and must come
 * before the journal and status go, since the posted task uses both.
 */
#include "services/backend/CloudAnalyticsService.h"

#include "engine/core/Log.h"
#include "engine/storage/Settings.h"
#include "services/backend/ServiceJournal.h"
#include "services/backend/WorkerThread.h"

namespace services {

namespace {
class RecordingCloudAnalytics : public CloudAnalyticsService {
 public:
  RecordingCloudAnalytics(std::filesystem::path journal, std::string status, double delayMs)
      : journal_("cloud_analytics", std::move(journal)), status_(std::move(status)), delayMs_(delayMs) {}
  ~RecordingCloudAnalytics() override { Stop(); }

  void CheckDependenciesAsync(std::function<void(const std::string&)> answer) override {
    journal_.Write("CheckDependenciesAsync");
    worker_.Post(
        [this, answer = std::move(answer)] {
          journal_.Write("callback", "DependencyStatus", nullptr, {{"status", status_}});
          // An empty callback is allowed; the answer is then only journaled.
          if (answer) answer(status_);
        },
        delayMs_);
  }
  std::string DefaultApp() const override { return "[DEFAULT]"; }
  void SetUserId(const std::string& userId) override { journal_.Write("SetUserId", {}, nullptr, {{"user_id", userId}}); }
  void LogEvent(const std::string& name, const nlohmann::ordered_json& parameters) override {
    // Null parameters are journaled as an empty object, so events without parameters have the same
    // shape as the others.
    journal_.Write("LogEvent", name, parameters.is_null() ? nlohmann::ordered_json::object() : parameters);
  }
  void Stop() override { worker_.Stop(); }

 private:
  ServiceJournal journal_;
  std::string status_;
  double delayMs_;
  WorkerThread worker_;  // last: stops first
};
}  // namespace

std::unique_ptr<CloudAnalyticsService> CloudAnalyticsService::Create(const engine::Settings& s) {
  std::string backend = s.GetString("services.cloud_analytics.backend", "recorder");
  std::filesystem::path journal = ServiceJournal::FileFor(s, "cloud_analytics");
  // "off" uses the same class with an empty journal path. The check is still answered after the
  // configured delay, but with kAvailable instead of the configured status.
  if (backend == "off") journal.clear();
  else if (backend != "recorder") engine::Log::Warningf("services.cloud_analytics.backend \"{}\" is unknown; recording", backend);
  return std::make_unique<RecordingCloudAnalytics>(journal, backend == "off" ? std::string(kAvailable)
                                                                             : s.GetString("services.cloud_analytics.dependency_status", kAvailable),
                                                   s.GetNumber("services.cloud_analytics.ready_delay_ms", 200));
}

}  // namespace services
