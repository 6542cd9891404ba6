#pragma once
// Remembers the main thread by its managed id. Until InitMainThread has run (once, on
// the main thread, at start-up) no thread counts as the main thread.

#include <atomic>
#include <cstdint>

#include "engine/reflect/Script.h"

namespace services {

class ThreadUtil {
  SCRIPT_CLASS(ThreadUtil)

 public:
  static inline std::atomic<int32_t> mainThreadId{0};

  static void InitMainThread();
  static bool IsCurrentMainThread();
};

}  // namespace services
