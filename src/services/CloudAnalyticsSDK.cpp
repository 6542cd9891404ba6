/*
 * Holds analytics events back until the service's dependency check succeeds, then sends them in
 * order. Initialize starts the check, and its answer, on the service's thread, stores the
 * application handle and flushes the waiting lists. LogEvent turns a text map into JSON and passes
 * it to LogTypedEvent, which either sends or queues. The presence of the handle is the readiness
 * flag, and it is read and written under the same lock as the lists.
 */
#include "services/CloudAnalyticsSDK.h"

#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/hotfix/Hotfix.h"
#include "engine/platform/SystemInfo.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/Logger.h"
#include "services/ScriptValues.h"
#include "services/ServiceBackend.h"
#include "services/backend/CloudAnalyticsService.h"

namespace services {

namespace {
using Json = nlohmann::ordered_json;
using services::CloudAnalyticsService;

// The service's state for one engine; the readiness answer reaches it from the
// service's thread, which stops before the engine's objects and systems go.
struct CloudState : engine::EngineSystem {
  explicit CloudState(engine::Engine&) {}
  std::mutex lock;
  std::optional<std::string> _app;
  // Parallel lists: entry i of the names belongs to entry i of the values. Push to both and clear
  // both under the lock, or events go out with the wrong parameters.
  std::vector<std::string> _waitEventNames;
  std::vector<Json> _waitEventValues;  // null: absent
};
CloudState& Cloud() { return engine::Engine::Current().System<CloudState>(); }
CloudAnalyticsService& CloudBackend() { return services::ServiceBackend<CloudAnalyticsService>::Get(); }

// An absent and an empty map both give null, meaning no parameters. Values stay texts, so an entry
// "level" of "3" becomes {"level":"3"}.
Json ToParameters(const std::optional<TextMap>& values) {
  if (!values || values->empty()) return nullptr;
  Json out = Json::object();
  for (const auto& [k, v] : *values) out[k] = v;
  return out;
}
}  // namespace

void CloudAnalyticsSDK::Initialize() {
  HOTFIX_STATIC(Initialize);
  // Both pointers are resolved here because the lookup goes through Engine::Current(), which the
  // answer must not touch. They stay valid in the callback because the service's thread stops
  // before the engine's systems go.
  CloudState* state = &Cloud();
  CloudAnalyticsService* service = &CloudBackend();
  // Read here: the answer runs on the service's thread, where the engine is off limits.
  const std::string userId = engine::SystemInfo::DeviceUniqueIdentifier();
  service->CheckDependenciesAsync([state, service, userId](const std::string& status) {
    std::lock_guard guard(state->lock);
    if (status != CloudAnalyticsService::kAvailable) {
      // The ToMainThread forms of logging are used because this runs on the service's thread.
      Logger::LogErrorToMainThread("CloudAnalyticsSDK: could not resolve all dependencies: {0}", status);
      return;
    }
    // The handle is set before the flush, but other threads cannot see it until the lock is
    // released. If A and B wait and C is logged meanwhile, C blocks on the lock, then finds the
    // handle and goes out third.
    state->_app = service->DefaultApp();
    service->SetUserId(userId);
    for (size_t i = 0; i < state->_waitEventNames.size(); ++i) {
      service->LogEvent(state->_waitEventNames[i], state->_waitEventValues[i]);
    }
    state->_waitEventNames.clear();
    state->_waitEventValues.clear();
    Logger::LogToMainThread("CloudAnalyticsSDK: ready");
  });
}

void CloudAnalyticsSDK::LogEvent(const std::string& name, const std::optional<TextMap>& values) {
  HOTFIX_STATIC(LogEvent, name, values);
  LogTypedEvent(name, ToParameters(values));
}

void CloudAnalyticsSDK::LogTypedEvent(const std::string& name, const nlohmann::ordered_json& parameters) {
  HOTFIX_STATIC(LogTypedEvent, name, parameters);
  CloudState& state = Cloud();
  // Held across the send as well as the check, so no flush can slip in between testing the handle
  // and queueing the event.
  std::lock_guard guard(state.lock);
  if (state._app) {
    CloudBackend().LogEvent(name, parameters.is_object() && !parameters.empty() ? parameters : Json(nullptr));
    return;
  }
  state._waitEventNames.push_back(name);
  state._waitEventValues.push_back(parameters);
}

void CloudAnalyticsSDK::TestCrash() {
  HOTFIX_STATIC(TestCrash);
  throw std::runtime_error("test exception please ignore");
}

bool CloudAnalyticsSDK::IsReady() {
  HOTFIX_STATIC(IsReady);
  CloudState& state = Cloud();
  std::lock_guard guard(state.lock);
  return state._app.has_value();
}

size_t CloudAnalyticsSDK::WaitingCount() {
  HOTFIX_STATIC(WaitingCount);
  CloudState& state = Cloud();
  std::lock_guard guard(state.lock);
  // Names and values grow and shrink together, so the length of one list is enough.
  return state._waitEventNames.size();
}

void CloudAnalyticsSDK::Bind(engine::reflect::ClassBuilder<CloudAnalyticsSDK>& c) {
  c.Doc("The cloud analytics service; events logged before it is ready wait, in order, and go out once it is.");
  c.Static("Initialize", &Initialize);
  c.Static("LogEvent", &LogEvent).Params({"name", "values"}).Doc("one text parameter per entry of `values` (a table), or none");
  c.Static("LogTypedEvent", &LogTypedEvent).Params({"name", "parameters"}).Doc("parameters of numbers and texts");
  c.Static("TestCrash", &TestCrash).Doc("fails with \"test exception please ignore\"");
  c.StaticProperty("IsReady", &IsReady);
  c.StaticProperty("WaitingCount", &WaitingCount);
}

}  // namespace services
