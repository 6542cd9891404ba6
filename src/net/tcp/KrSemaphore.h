#pragma once
// A counting semaphore: the count is tested and changed under one lock, so no wake-up is
// lost between a waiter's test and its wait.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/reflect/Script.h"

namespace Networks {

class KrSemaphore {
  SCRIPT_CLASS(KrSemaphore)

 public:
  KrSemaphore();
  // Blocks until the count is at least `count` (1), then takes it.
  void WaitResource();
  void WaitResource(int count);
  // Adds `count` (1) and wakes the waiters.
  void ProduceResrouce();
  void ProduceResrouce(int count);

 private:
  int32_t mResource = 0;
  std::mutex mResourceObj;
  std::condition_variable wake_;
};

}  // namespace Networks
