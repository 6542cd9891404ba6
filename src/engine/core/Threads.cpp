/*
 * Keeps two process-wide atomics: a counter that numbers threads on demand, and the id of the main
 * thread, which is empty while unset.
 */
#include "engine/core/Threads.h"

#include <atomic>
#include <thread>

namespace engine {

namespace {
std::atomic<int> nextManagedId{1};
std::atomic<std::thread::id> mainThread{};
}  // namespace

int ManagedThreadId() {
  // The initialiser runs once per thread, so later calls return the stored number without touching
  // the counter.
  thread_local const int id = nextManagedId.fetch_add(1, std::memory_order_relaxed);
  return id;
}

bool IsMainThread() {
  std::thread::id main = mainThread.load(std::memory_order_acquire);
  return main == std::thread::id{} || main == std::this_thread::get_id();
}

namespace detail {
void SetMainThreadToCurrent() { mainThread.store(std::this_thread::get_id(), std::memory_order_release); }
void ClearMainThread() { mainThread.store(std::thread::id{}, std::memory_order_release); }
}  // namespace detail

}  // namespace engine
