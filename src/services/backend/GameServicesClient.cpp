/*
 * Answers sign-in requests without a real platform: Authenticate fixes the outcome, user id and
 * due time from the settings and queues them, and Poll hands each answer that has come due to its
 * caller. Create picks between this simulation and a backend that drops every request, its
 * callback included. The queue has no lock, so Authenticate and Poll have to be called on the same
 * thread.
 */
#include "services/backend/GameServicesClient.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/backend/ServiceJournal.h"

namespace services {

namespace {
class SimulatedGameServices : public GameServicesClient {
 public:
  explicit SimulatedGameServices(std::filesystem::path journal) : journal_("game_services", std::move(journal)) {}

  void SetDebugLog(bool on) override { journal_.Write("SetDebugLog", {}, nullptr, {{"on", on}}); }
  void Activate() override { journal_.Write("Activate"); }
  void Authenticate(bool silent, Answer answer) override {
    engine::Engine& e = engine::Engine::Current();
    const engine::Settings& s = e.GetSettings();
    std::string outcome = s.GetString(silent ? "services.game_services.sign_in" : "services.game_services.manual_sign_in", "success");
    if (outcome != "success" && outcome != "failure") {
      engine::Log::Warningf("game services: sign-in outcome \"{}\" is neither \"success\" nor \"failure\"; failing", outcome);
    }
    // With the default delay of 0.5, a request made at 10.0 seconds is due at 10.5 and goes out
    // with the first Poll at or after that.
    Pending p{e.RealtimeSinceStartup() + s.GetNumber("services.game_services.delay", 0.5), outcome == "success",
              s.GetString("services.game_services.user_id", "desktop_player"), std::move(answer)};
    journal_.Write("Authenticate", {}, nullptr, {{"silent", silent}});
    pending_.push_back(std::move(p));
  }
  void Poll() override {
    if (pending_.empty()) return;
    double now = engine::Engine::Current().RealtimeSinceStartup();
    // Due entries leave pending_ before any callback runs, because an answer may call Authenticate
    // again, and growing the vector while it is being walked would invalidate the walk. Such a new
    // request waits for a later Poll, even with no delay.
    std::vector<Pending> due;
    std::erase_if(pending_, [&](Pending& p) {
      if (p.due > now) return false;
      due.push_back(std::move(p));
      return true;
    });
    for (Pending& p : due) {
      journal_.Write("callback", "Authenticated", nullptr, {{"success", p.success}, {"user_id", p.success ? p.userId : ""}});
      if (p.answer) p.answer(p.success, p.success ? p.userId : std::string());
    }
  }

 private:
  struct Pending {
    double due;
    bool success;
    std::string userId;
    Answer answer;
  };
  ServiceJournal journal_;
  std::vector<Pending> pending_;
};

class NoGameServices : public GameServicesClient {
 public:
  void SetDebugLog(bool) override {}
  void Activate() override {}
  void Authenticate(bool, Answer) override {}
  void Poll() override {}
};
}  // namespace

std::unique_ptr<GameServicesClient> GameServicesClient::Create(const engine::Settings& s) {
  std::string backend = s.GetString("services.game_services.backend", "simulated");
  if (backend == "off") return std::make_unique<NoGameServices>();
  if (backend != "simulated") engine::Log::Warningf("services.game_services.backend \"{}\" is unknown; simulating", backend);
  return std::make_unique<SimulatedGameServices>(ServiceJournal::FileFor(s, "game_services"));
}

}  // namespace services
