/*
 * Plays the Android activity in a desktop run: a Java call records itself and queues scripted
 * replies, which go out later as engine messages. AndroidSide builds the activity from the
 * settings, puts it in the static field of the player class on the Java bridge, and calls Deliver
 * at each frame start. Call turns the method's replies_ into pending_ entries with a due time and
 * the current frame, and Deliver sends those that are due. Script and Unscript change replies_
 * only, so replies already pending still arrive. These lists have no lock, so calls, scripting and
 * delivery belong on one thread.
 */
#include "services/backend/SimulatedAndroidActivity.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/JavaBridge.h"
#include "services/backend/ServiceJournal.h"

namespace services {

namespace {

// Fills one argument's marks at a time, so "{0}%" with the argument "50" becomes "50%". The search
// resumes behind the inserted text, since an argument that holds its own mark would otherwise be
// replaced for ever. Marks with no matching argument stay in the text.
std::string Substitute(std::string text, const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string mark = "{" + std::to_string(i) + "}";
    for (size_t pos = text.find(mark); pos != std::string::npos; pos = text.find(mark, pos + args[i].size())) {
      text.replace(pos, mark.size(), args[i]);
    }
  }
  return text;
}

class Activity : public engine::JavaInstance, public SimulatedAndroidActivity {
 public:
  Activity(engine::Engine& engine, std::filesystem::path journal) : engine_(engine), journal_("android_activity", std::move(journal)) {}

  std::string_view ClassName() const override { return "android.app.Activity"; }

  engine::JavaValue Call(std::string_view method, std::span<const engine::JavaValue> args) override {
    // An unknown method throws before anything is recorded, so Calls() and the journal hold only
    // calls to methods that exist. A method with an empty reply list exists and is merely never
    // answered.
    auto it = replies_.find(method);
    if (it == replies_.end()) throw engine::AndroidJavaException("java.lang.NoSuchMethodError: " + std::string(method));
    std::vector<std::string> texts;
    for (const engine::JavaValue& a : args) texts.push_back(engine::JavaBridge::ToString(a));
    calls_.push_back({std::string(method), texts});
    journal_.Write("Call", method, nlohmann::ordered_json(texts));
    const double now = engine_.RealtimeSinceStartup();
    for (const Reply& r : it->second) {
      // The argument text is filled in now, from this call's arguments, so later calls or a new
      // script cannot alter it.
      pending_.push_back({now + r.after, r.object, r.method, Substitute(r.arg, texts), engine_.Clock().frameCount});
    }
    // The caller gets no value back; answers come only as messages.
    return std::monostate{};
  }

  void Script(const std::string& method, std::vector<Reply> replies) override { replies_[method] = std::move(replies); }
  void Unscript(const std::string& method) override { replies_.erase(method); }
  std::vector<SimulatedAndroidActivity::Call> Calls() const override { return calls_; }

  // Delivers every reply that is due, in order; a reply never arrives in the frame of its call.
  void Deliver() {
    const double now = engine_.RealtimeSinceStartup();
    const int64_t frame = engine_.Clock().frameCount;
    std::vector<Pending> due;
    // Due replies are moved out of pending_ before the first is sent, so a message handler that
    // calls the activity again can add to pending_ without upsetting this loop.
    std::erase_if(pending_, [&](Pending& p) {
      // Both tests are needed: a reply with after = 0 is due at once, but if it was called for in
      // frame 10 it waits until frame 11.
      if (p.due > now || p.frame >= frame) return false;
      due.push_back(std::move(p));
      return true;
    });
    // The stable sort keeps replies with the same due time in the order they were queued.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (Pending& p : due) {
      journal_.Write("Message", p.method, nullptr, {{"object", p.object}, {"arg", p.arg}});
      engine_.SendMessageTo(p.object, p.method, p.arg);
    }
  }

 private:
  struct Pending {
    double due;
    std::string object, method, arg;
    int64_t frame;
  };
  engine::Engine& engine_;
  ServiceJournal journal_;
  std::map<std::string, std::vector<Reply>, std::less<>> replies_;
  std::vector<SimulatedAndroidActivity::Call> calls_;
  std::vector<Pending> pending_;
};

// Reads android.activity.replies; a missing or mistyped level on the way there gives an empty map,
// so the activity then starts without methods.
std::map<std::string, std::vector<SimulatedAndroidActivity::Reply>, std::less<>> RepliesFromSettings(const engine::Settings& s) {
  std::map<std::string, std::vector<SimulatedAndroidActivity::Reply>, std::less<>> out;
  const nlohmann::json& doc = s.Json();
  auto android = doc.find("android");
  if (android == doc.end() || !android->is_object()) return out;
  auto activity = android->find("activity");
  if (activity == android->end() || !activity->is_object()) return out;
  auto replies = activity->find("replies");
  if (replies == activity->end() || !replies->is_object()) return out;
  for (auto& [method, list] : replies->items()) {
    // The entry is made before the list is checked, so a method with a malformed list still exists
    // and can be called.
    auto& entry = out[method];
    if (!list.is_array()) {
      engine::Log::Warningf("android.activity.replies.{} must be a list of replies; the method answers nothing", method);
      continue;
    }
    for (const auto& r : list) {
      if (!r.is_object() || !r.contains("method") || !r["method"].is_string()) {
        engine::Log::Warningf("android.activity.replies.{}: a reply needs a \"method\"; skipped", method);
        continue;
      }
      SimulatedAndroidActivity::Reply reply;
      reply.method = r["method"].get<std::string>();
      // An argument that is not a string is passed on as its JSON text, so the number 50 arrives
      // as "50".
      if (r.contains("arg")) reply.arg = r["arg"].is_string() ? r["arg"].get<std::string>() : r["arg"].dump();
      if (r.contains("after") && r["after"].is_number()) reply.after = r["after"].get<double>();
      if (r.contains("object") && r["object"].is_string()) reply.object = r["object"].get<std::string>();
      entry.push_back(std::move(reply));
    }
  }
  return out;
}

// Holds the activity for one engine and delivers its replies at the start of each frame.
class AndroidSide : public engine::EngineSystem {
 public:
  explicit AndroidSide(engine::Engine& engine) {
    const engine::Settings& s = engine.GetSettings();
    std::string backend = s.GetString("android.activity.backend", "simulated");
    // Leaves activity_ null and the player class unregistered, which is why the other members test
    // activity_ first.
    if (backend == "off") return;
    if (backend != "simulated") engine::Log::Warningf("android.activity.backend \"{}\" is unknown; simulating", backend);
    activity_ = std::make_shared<Activity>(engine, ServiceJournal::FileFor(s, "android_activity"));
    for (auto& [method, replies] : RepliesFromSettings(s)) activity_->Script(method, std::move(replies));
    engine::JavaClass player;
    player.name = std::string(SimulatedAndroidActivity::kPlayerClass);
    // The field shares ownership with activity_, so the instance lives as long as either holds it.
    player.staticFields.emplace(std::string(SimulatedAndroidActivity::kCurrentActivityField),
                                std::static_pointer_cast<engine::JavaInstance>(activity_));
    engine::JavaBridge::RegisterClass(std::move(player));
  }
  ~AndroidSide() override {
    if (activity_) engine::JavaBridge::UnregisterClass(SimulatedAndroidActivity::kPlayerClass);
  }
  void OnFrameStart() override {
    if (activity_) activity_->Deliver();
  }
  Activity* Get() const { return activity_.get(); }

 private:
  std::shared_ptr<Activity> activity_;
};

}  // namespace

// The pointer is not the caller's to delete: AndroidSide owns the activity.
SimulatedAndroidActivity* SimulatedAndroidActivity::Install() { return engine::Engine::Current().System<AndroidSide>().Get(); }

}  // namespace services
