/*
 * Turns service calls into JSON lines and appends them to the service's file. Write builds a line,
 * masks the registered secrets in it, serialises it and only then takes the journal's own mutex to
 * append. The sequence counter and the secret list are shared by all journals of the process.
 * Conceal affects only lines built after it, so a secret has to be registered before the first
 * call that carries it.
 */
#include "services/backend/ServiceJournal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/storage/Settings.h"
#include "services/Redact.h"

namespace services {

namespace {
std::atomic<int64_t> sequence{0};

std::mutex secretsMutex;
std::vector<std::string>& Secrets() {
  static std::vector<std::string> secrets;
  return secrets;
}

// Descends through nested objects and arrays and rewrites string values only; property names and
// numbers stay as they are.
void ConcealIn(nlohmann::ordered_json& value, const std::vector<std::string>& secrets) {
  if (value.is_string()) {
    std::string& text = value.get_ref<std::string&>();
    for (const std::string& secret : secrets) {
      const std::string shown = Redact(secret);
      // The search resumes after the replacement, so a shortened form that still contained the
      // secret could not make this loop endless.
      for (size_t pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos + shown.size())) {
        text.replace(pos, secret.size(), shown);
      }
    }
  } else if (value.is_structured()) {
    for (auto& item : value) ConcealIn(item, secrets);
  }
}

std::string UtcNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  // The formatted time has whole seconds only, so the fraction comes from the epoch count:
  // 1714557600125 % 1000 gives ".125".
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03d}Z", fmt::gmtime(system_clock::to_time_t(now)), int(ms));
}
}  // namespace

ServiceJournal::ServiceJournal(std::string service, std::filesystem::path file)
    : service_(std::move(service)), file_(std::move(file)) {}

std::filesystem::path ServiceJournal::FileFor(const engine::Settings& settings, std::string_view service) {
  std::filesystem::path dir = settings.GetString("services.journal_dir", "platform");
  if (dir.is_relative()) dir = settings.PersistentDir() / dir;
  return dir / (std::string(service) + ".jsonl");
}

void ServiceJournal::Conceal(std::string_view secret) {
  if (secret.size() < 5) return;
  std::lock_guard lock(secretsMutex);
  auto& secrets = Secrets();
  if (std::find(secrets.begin(), secrets.end(), secret) != secrets.end()) return;
  // Longest first, so that a secret that begins another one does not hide only its start.
  auto at = std::find_if(secrets.begin(), secrets.end(), [&](const std::string& s) { return s.size() < secret.size(); });
  secrets.emplace(at, secret);
}

void ServiceJournal::Write(std::string_view call, std::string_view event, const nlohmann::ordered_json& properties,
                           const nlohmann::ordered_json& extra) {
  if (file_.empty()) return;
  nlohmann::ordered_json line;
  line["seq"] = ++sequence;
  line["time"] = UtcNow();
  line["service"] = service_;
  line["call"] = call;
  if (!event.empty()) line["event"] = event;
  if (!properties.is_null()) line["properties"] = properties;
  if (extra.is_object()) {
    // A key in extra that matches a field already set, such as "event", overwrites it.
    for (auto& [key, value] : extra.items()) line[key] = value;
  }
  {
    std::lock_guard lock(secretsMutex);
    if (!Secrets().empty()) ConcealIn(line, Secrets());
  }
  // Invalid UTF-8 in a game's text must not lose the line: it is replaced.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

  std::lock_guard lock(mutex_);
  // One failure silences this journal for the rest of its life, which keeps the warning to a
  // single line.
  if (failed_) return;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  // The file is reopened for each line, so one deleted during a run is created again by the next
  // write. A folder that could not be made shows up here as a failed stream.
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  out << text << '\n';
  out.flush();
  if (!out) {
    failed_ = true;
    engine::Log::Warningf("{}: cannot write the journal {}; later calls go unrecorded", service_, file_.string());
  }
}

}  // namespace services
