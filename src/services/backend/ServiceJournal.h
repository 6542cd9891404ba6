#pragma once
// The desktop record of a platform service: every call the game makes to it is appended
// as one JSON line to its own file, so a developer reads exactly what was reported:
//   {"seq":12,"time":"2024-05-01T10:00:00.125Z","service":"cloud_analytics",
//    "call":"LogEvent","event":"newbie_guide","properties":{"step_id":"101"}}
// "seq" counts lines across all services of the process, so files can be merged in
// order. Safe to use from any thread. A file that cannot be written is reported once and
// the calls go on unrecorded. Values registered with Conceal (service keys and
// identifiers) never reach a file whole: wherever they appear in a line, only their
// first four characters are kept.

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
class Settings;
}

namespace services {

class ServiceJournal {
 public:
  // An empty file keeps nothing (the service's backend is switched off).
  ServiceJournal(std::string service, std::filesystem::path file);

  // The journal file of `service` under the persistent folder: the folder named by
  // "services.journal_dir" (default "platform") and "<service>.jsonl" in it.
  static std::filesystem::path FileFor(const engine::Settings& settings, std::string_view service);

  // Appends a line with the call, the event name (left out when empty), the properties
  // (left out when null) and any further fields of `extra`.
  void Write(std::string_view call, std::string_view event = {}, const nlohmann::ordered_json& properties = nullptr,
             const nlohmann::ordered_json& extra = nullptr);

  // Any thread; values shorter than five characters are not worth hiding and are ignored.
  static void Conceal(std::string_view secret);

  const std::string& Service() const { return service_; }
  const std::filesystem::path& File() const { return file_; }

 private:
  std::string service_;
  std::filesystem::path file_;
  std::mutex mutex_;
  bool failed_ = false;
};

}  // namespace services
