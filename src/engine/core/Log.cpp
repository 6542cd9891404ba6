#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Log: return "Log";
    case LogType::Warning: return "Warning";
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

namespace {

struct Entry {
  int id;
  Log::Listener fn;
};

// Copy-on-write list: writers swap in a new vector, readers take a snapshot, so a
// listener can add or remove listeners while it runs.
struct Listeners {
  std::mutex mutex;
  std::shared_ptr<const std::vector<Entry>> list = std::make_shared<std::vector<Entry>>();
  int nextId = 1;
};

Listeners& TheListeners() {
  static Listeners listeners;
  return listeners;
}

std::atomic<bool> consoleEcho{true};
std::mutex consoleMutex;

}  // namespace

namespace Log {

void Write(LogType type, std::string_view message, std::string_view stackTrace) {
  if (consoleEcho.load(std::memory_order_relaxed)) {
    std::lock_guard lock(consoleMutex);
    FILE* out = type == LogType::Log ? stdout : stderr;
    if (type == LogType::Log) {
      fmt::print(out, "{}\n", message);
    } else {
      fmt::print(out, "[{}] {}\n", LogTypeName(type), message);
    }
    std::fflush(out);
  }
  std::shared_ptr<const std::vector<Entry>> snapshot;
  {
    auto& l = TheListeners();
    std::lock_guard lock(l.mutex);
    snapshot = l.list;
  }
  for (const Entry& e : *snapshot) e.fn(type, message, stackTrace);
}

int AddListener(Listener listener) {
  auto& l = TheListeners();
  std::lock_guard lock(l.mutex);
  auto next = std::make_shared<std::vector<Entry>>(*l.list);
  int id = l.nextId++;
  next->push_back({id, std::move(listener)});
  l.list = std::move(next);
  return id;
}

void RemoveListener(int id) {
  auto& l = TheListeners();
  std::lock_guard lock(l.mutex);
  auto next = std::make_shared<std::vector<Entry>>(*l.list);
  std::erase_if(*next, [id](const Entry& e) { return e.id == id; });
  l.list = std::move(next);
}

void SetConsoleEcho(bool on) { consoleEcho.store(on); }
bool ConsoleEcho() { return consoleEcho.load(); }

}  // namespace Log
}  // namespace engine
