/*
 * Simulates an event analytics platform with a journal of calls and a small state file that
 * outlives the run. The state holds the distinct id, super properties, user properties and the
 * first-event checks already used; Load brings it into shape at construction, so the other methods
 * index it without testing types. Timers live in memory only. One mutex guards state and timers,
 * and journal entries are written after it is released.
 */
#include "services/backend/EventAnalyticsService.h"

#include <chrono>
#include <map>
#include <mutex>
#include <random>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Settings.h"
#include "services/backend/ServiceJournal.h"

namespace services {

namespace {
using Json = nlohmann::ordered_json;

// Two 64-bit numbers, each padded to 16 hex digits, give an id of 32 characters.
std::string NewDistinctId() {
  std::random_device rd;
  std::mt19937_64 gen((uint64_t(rd()) << 32) ^ rd());
  return fmt::format("{:016x}{:016x}", gen(), gen());
}

class RecordingEventAnalytics : public EventAnalyticsService {
 public:
  RecordingEventAnalytics(std::filesystem::path journal, std::filesystem::path stateFile)
      : journal_("event_analytics", std::move(journal)), stateFile_(std::move(stateFile)) {
    Load();
  }

  void Start(const std::string& appId, const std::string& server) override {
    journal_.Write("Start", {}, nullptr, {{"app_id", appId}, {"server", server}});
  }
  void EnableThirdPartySharing(const std::string& partner) override {
    journal_.Write("EnableThirdPartySharing", {}, nullptr, {{"partner", partner}});
  }
  void EnableAutoTrack() override { journal_.Write("EnableAutoTrack", {}, nullptr, {{"events", "all"}}); }
  void EnableLog(bool on) override { journal_.Write("EnableLog", {}, nullptr, {{"on", on}}); }
  std::string GetDistinctId() override {
    std::lock_guard lock(mutex_);
    return state_["distinct_id"].get<std::string>();
  }
  void Login(const std::string& accountId) override { journal_.Write("Login", {}, nullptr, {{"account_id", accountId}}); }

  void Track(const std::string& name, const Properties& properties) override {
    Json extra = Extras(name);
    journal_.Write("Track", name, properties.is_null() ? Json::object() : properties, extra);
  }
  void TrackFirst(const std::string& name, const Properties& properties, const std::string& firstCheckId) override {
    // Taken before the lock below, because Extras locks the same non-recursive mutex. It also ends
    // a running timer of this name, even if the event turns out to be a repeat.
    Json extra = Extras(name);
    bool first;
    {
      std::lock_guard lock(mutex_);
      // Without a check id the event counts once per device.
      std::string check = name + "#" + (firstCheckId.empty() ? state_["distinct_id"].get<std::string>() : firstCheckId);
      Json& checks = state_["first_checks"];
      // The key joins name and check id: "login" with "s1" is looked up as "login#s1". The first
      // call adds and saves it, so a later call is a repeat even after a restart.
      first = std::find(checks.begin(), checks.end(), check) == checks.end();
      if (first) {
        checks.push_back(check);
        SaveLocked();
      }
    }
    extra["first_check_id"] = firstCheckId;
    // A repeat is still journaled, with "recorded" false.
    extra["recorded"] = first;
    journal_.Write("TrackFirst", name, properties.is_null() ? Json::object() : properties, extra);
  }
  void TimeEvent(const std::string& name) override {
    {
      std::lock_guard lock(mutex_);
      // Timing the same name again restarts its timer.
      timers_[name] = std::chrono::steady_clock::now();
    }
    journal_.Write("TimeEvent", name);
  }
  void SetSuperProperties(const Properties& properties) override {
    {
      std::lock_guard lock(mutex_);
      // Merges by key: {a:1, b:2} followed by {b:3} leaves {a:1, b:3}.
      for (auto& [k, v] : properties.items()) state_["super_properties"][k] = v;
      SaveLocked();
    }
    journal_.Write("SetSuperProperties", {}, properties);
  }
  void UserSet(const Properties& properties) override {
    {
      std::lock_guard lock(mutex_);
      for (auto& [k, v] : properties.items()) state_["user"][k] = v;
      SaveLocked();
    }
    journal_.Write("UserSet", {}, properties);
  }
  void UserAdd(const Properties& properties) override {
    Json totals = Json::object();
    {
      std::lock_guard lock(mutex_);
      for (auto& [k, v] : properties.items()) {
        Json& slot = state_["user"][k];
        if (!v.is_number()) continue;
        // A missing or non-numeric old value counts as 0, so adding 5 to a text gives 5.
        if (!slot.is_number()) slot = 0;
        // Two integers stay an integer, 2 + 3 = 5; if either is a fraction the sum is a double, 2
        // + 0.5 = 2.5.
        if (slot.is_number_integer() && v.is_number_integer()) slot = slot.get<int64_t>() + v.get<int64_t>();
        else slot = slot.get<double>() + v.get<double>();
        totals[k] = slot;
      }
      SaveLocked();
    }
    journal_.Write("UserAdd", {}, properties, {{"totals", totals}});
  }
  void UserSetOnce(const Properties& properties) override {
    Json applied = Json::object();
    {
      std::lock_guard lock(mutex_);
      for (auto& [k, v] : properties.items()) {
        // Presence decides, not the value. With {level:1} stored, setting {level:5, vip:true}
        // keeps level at 1, adds vip, and reports {level:false, vip:true}.
        bool fresh = !state_["user"].contains(k);
        if (fresh) state_["user"][k] = v;
        applied[k] = fresh;
      }
      SaveLocked();
    }
    journal_.Write("UserSetOnce", {}, properties, {{"applied", applied}});
  }

 private:
  // Super properties and the duration of a timed event that this track ends.
  Json Extras(const std::string& name) {
    Json extra = Json::object();
    // Locks here, so callers must not already hold mutex_.
    std::lock_guard lock(mutex_);
    if (!state_["super_properties"].empty()) extra["super_properties"] = state_["super_properties"];
    if (auto it = timers_.find(name); it != timers_.end()) {
      extra["#duration"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - it->second).count();
      // A timer serves one event. TimeEvent at 10.0 s and a track at 12.5 s give a duration of 2.5
      // seconds; the next track of that name has none.
      timers_.erase(it);
    }
    return extra;
  }

  void Load() {
    engine::Result<std::string> text = stateFile_.empty() ? engine::Status::Fail("no file") : engine::ReadWholeFile(stateFile_);
    if (text) {
      // With exceptions turned off, broken text gives a discarded value, which is not an object
      // and so leads to the warning. A file that cannot be read is passed over silently.
      Json doc = Json::parse(*text, nullptr, false);
      if (doc.is_object()) state_ = std::move(doc);
      else engine::Log::Warningf("event analytics: {} is damaged; starting afresh", stateFile_.string());
    }
    bool fresh = !state_.contains("distinct_id") || !state_["distinct_id"].is_string();
    if (fresh) state_["distinct_id"] = NewDistinctId();
    for (const char* key : {"super_properties", "user"}) {
      // Indexing a missing key creates a null, which is then replaced. Parts are repaired one by
      // one, so a bad one does not cost the others.
      if (!state_[key].is_object()) state_[key] = Json::object();
    }
    if (!state_["first_checks"].is_array()) state_["first_checks"] = Json::array();
    // A new id is saved at once so that the next run finds the same one.
    if (fresh) SaveLocked();
  }
  // Callers hold mutex_, except Load, which runs in the constructor before another thread can
  // reach the object. A failed save only warns, and the state in memory stays in use.
  void SaveLocked() {
    if (stateFile_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(stateFile_.parent_path(), ec);
    engine::Status saved = engine::WriteFileAtomically(stateFile_, state_.dump(2));
    if (!saved) engine::Log::Warningf("event analytics: cannot save {}: {}", stateFile_.string(), saved.Error());
  }

  ServiceJournal journal_;
  std::filesystem::path stateFile_;
  std::mutex mutex_;
  Json state_ = Json::object();
  std::map<std::string, std::chrono::steady_clock::time_point> timers_;
};
}  // namespace

std::unique_ptr<EventAnalyticsService> EventAnalyticsService::Create(const engine::Settings& s) {
  std::string backend = s.GetString("services.event_analytics.backend", "recorder");
  std::filesystem::path journal = ServiceJournal::FileFor(s, "event_analytics");
  std::filesystem::path state = journal.parent_path() / "event_analytics_state.json";
  // The state path is derived from the journal path, so clearing comes after it. With both empty,
  // "off" keeps state in memory only and makes a new distinct id each run.
  if (backend == "off") journal.clear(), state.clear();
  else if (backend != "recorder") engine::Log::Warningf("services.event_analytics.backend \"{}\" is unknown; recording", backend);
  return std::make_unique<RecordingEventAnalytics>(journal, state);
}

}  // namespace services
