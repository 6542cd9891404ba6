/*
 * Sends each message first to the console, if echo is on, and then to the subscribers, on the
 * writing thread. The listener list, its mutex and the id counter are shared by all threads, while
 * the two switches are atomics read without a lock. Listeners run with no lock of this code held,
 * so they may themselves write messages.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/StackTrace.h"

namespace engine {

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Log: return "Log";
    case LogType::Warning: return "Warning";
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Exception: return "Exception";
  }
  // Reached only by a value outside the enumerators.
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
std::atomic<bool> captureStacks{true};
std::mutex consoleMutex;

void Echo(LogType type, std::string_view message) {
  // Keeps lines from different threads whole and in one order, flush included.
  std::lock_guard lock(consoleMutex);
  FILE* out = type == LogType::Log ? stdout : stderr;
  if (type == LogType::Log) {
    fmt::print(out, "{}\n", message);
  } else {
    fmt::print(out, "[{}] {}\n", LogTypeName(type), message);
  }
  std::fflush(out);
}

}  // namespace

namespace Log {

void Write(LogType type, std::string_view message, std::string_view stackTrace) {
  if (consoleEcho.load(std::memory_order_relaxed)) Echo(type, message);
  std::shared_ptr<const std::vector<Entry>> snapshot;
  {
    auto& l = TheListeners();
    std::lock_guard lock(l.mutex);
    // Only the pointer is copied under the lock. A listener removed after this point can still get
    // this one message.
    snapshot = l.list;
  }
  // Leaves before the stack capture, whose result only subscribers would see.
  if (snapshot->empty()) return;
  std::string captured;
  if (stackTrace.empty() && type != LogType::Log && type != LogType::Warning &&
      captureStacks.load(std::memory_order_relaxed)) {
    // 1: this function.
    captured = FormatStackTrace(CaptureStackTrace(1));
    // The view points into captured, which is declared outside this block so that it outlives the
    // calls below.
    stackTrace = captured;
  }
  for (const Entry& e : *snapshot) e.fn(type, message, stackTrace);
}

void WriteConsole(LogType type, std::string_view message) {
  if (consoleEcho.load(std::memory_order_relaxed)) Echo(type, message);
}

void SetCaptureStackTraces(bool on) { captureStacks.store(on); }

int AddListener(Listener listener) {
  auto& l = TheListeners();
  std::lock_guard lock(l.mutex);
  // Copies the list instead of editing it, since a Write on another thread may be walking the old
  // one.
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
  // An unknown id removes nothing.
  std::erase_if(*next, [id](const Entry& e) { return e.id == id; });
  l.list = std::move(next);
}

void SetConsoleEcho(bool on) { consoleEcho.store(on); }
bool ConsoleEcho() { return consoleEcho.load(); }

}  // namespace Log
}  // namespace engine
