#pragma once
// A counting semaphore: the count is tested and changed under one lock, so no wake-up is
// lost between a waiter's test and its wait.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Networks {

class KrSemaphore {
 public:
  // Blocks until the count is at least `count`, then takes it.
  void WaitResource(int count = 1);
  // Adds `count` and wakes the waiters.
  void ProduceResrouce(int count = 1);

 private:
  int32_t mResource = 0;
  std::mutex mResourceObj;
  std::condition_variable mWake;
};

}  // namespace Networks
