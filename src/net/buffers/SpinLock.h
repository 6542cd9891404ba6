#pragma once
// A lock for the pools' short critical sections (one queue push or pop): taking it is one
// atomic exchange and releasing it one store, both inline. A waiter spins briefly, then
// yields its time slice, so a holder that was preempted is not starved.

#include <atomic>
#include <thread>

namespace CustomDataStruct {

class SpinLock {
 public:
  void lock() noexcept {
    int spins = 0;
    while (flag_.exchange(true, std::memory_order_acquire)) {
      while (flag_.load(std::memory_order_relaxed)) {
        if (++spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
          __builtin_ia32_pause();
#endif
        } else {
          std::this_thread::yield();
        }
      }
    }
  }
  bool try_lock() noexcept { return !flag_.load(std::memory_order_relaxed) && !flag_.exchange(true, std::memory_order_acquire); }
  void unlock() noexcept { flag_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> flag_{false};
};

}  // namespace CustomDataStruct
