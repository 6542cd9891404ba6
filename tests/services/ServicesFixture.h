#pragma once
// Shared pieces of the platform-service tests: stepping the engine until an answer from
// another thread has arrived (bounded by real time), and reading journal files.

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/WaitUntil.h"

namespace servicestest {

class ServicesTest : public testsupport::EngineTest {
 protected:
  // Steps frames until `done` holds, giving worker threads real time between frames;
  // a failure after `seconds` of real time.
  ::testing::AssertionResult StepUntil(const std::function<bool()>& done, double seconds = 10) {
    return testsupport::WaitUntil(
        [&] {
          if (done()) return true;
          Step();
          return false;
        },
        seconds);
  }

  // The lines of a service's journal under the persistent folder.
  std::vector<nlohmann::ordered_json> Journal(const std::string& service) const {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(dir_.Path() / "persistent" / "platform" / (service + ".jsonl"));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) out.push_back(nlohmann::ordered_json::parse(line));
    }
    return out;
  }
  // The lines of one call ("LogEvent", "Track", ...) in a journal.
  std::vector<nlohmann::ordered_json> Calls(const std::string& service, const std::string& call) const {
    std::vector<nlohmann::ordered_json> out;
    for (auto& line : Journal(service)) {
      if (line["call"] == call) out.push_back(line);
    }
    return out;
  }
};

}  // namespace servicestest
