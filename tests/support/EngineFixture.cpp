/*
 * Gives each test its own engine in a temporary folder and records the log messages sent
 * meanwhile. The fixture's constructor builds the first engine through Restart, which tests can
 * call again. LogCapture keeps its messages behind a mutex, in a block it shares with its log
 * listener.
 */
#include "support/EngineFixture.h"

#include <mutex>

#include <nlohmann/json.hpp>

namespace testsupport {

struct LogCapture::Shared {
  mutable std::mutex mutex;
  std::vector<std::pair<engine::LogType, std::string>> messages;
};

LogCapture::LogCapture() : shared_(std::make_shared<Shared>()) {
  // The listener holds its own reference to the block instead of `this`, so the block lives as
  // long as either of them.
  auto shared = shared_;
  id_ = engine::Log::AddListener([shared](engine::LogType type, std::string_view message, std::string_view) {
    std::lock_guard lock(shared->mutex);
    // The text is copied because a string_view does not own its characters.
    shared->messages.emplace_back(type, std::string(message));
  });
}

LogCapture::~LogCapture() { engine::Log::RemoveListener(id_); }

std::vector<std::string> LogCapture::Messages(engine::LogType type) const {
  std::lock_guard lock(shared_->mutex);
  std::vector<std::string> out;
  for (auto& [t, m] : shared_->messages) {
    if (t == type) out.push_back(m);
  }
  return out;
}

std::vector<std::string> LogCapture::All() const {
  std::lock_guard lock(shared_->mutex);
  std::vector<std::string> out;
  for (auto& [t, m] : shared_->messages) out.push_back(m);
  return out;
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(shared_->mutex);
  for (auto& [t, m] : shared_->messages) {
    if (m.find(text) != std::string::npos) return true;
  }
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(shared_->mutex);
  shared_->messages.clear();
}

// Both folders lie under dir_, which outlives a Restart, so a new engine finds the files the old
// one saved.
engine::Settings EngineTest::MakeSettings() const {
  nlohmann::json doc = {{"persistent_dir", (dir_.Path() / "persistent").string()},
                        {"package_dir", (dir_.Path() / "package").string()}};
  return engine::Settings::FromJson(doc, dir_.Path() / "ironvale.json");
}

EngineTest::EngineTest() {
  engine::Log::SetConsoleEcho(false);
  Restart();
}

EngineTest::~EngineTest() { engine_.reset(); }

void EngineTest::Restart() {
  // The old engine goes first: assigning straight over it would build the new one while the old
  // was still alive.
  engine_.reset();
  engine::EngineConfig config;
  config.settings = MakeSettings();
  // Read only here, so a test that changes frameTime_ must call Restart for it to take effect.
  config.frameTime = frameTime_;
  engine_ = std::make_unique<engine::Engine>(std::move(config));
}

void EngineTest::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step();
}

}  // namespace testsupport
