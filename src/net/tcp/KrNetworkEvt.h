#pragma once
// A connection event waiting for the main thread: who raised it, its result code and
// text, and the callback that will receive them.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "engine/reflect/Script.h"

namespace Networks {

class KrNetworkBase;

using KrNetworkEvtHandle = std::function<void(KrNetworkBase* sender, int result, const std::string& msg)>;

struct KrNetworkEvt {
  SCRIPT_VALUE(KrNetworkEvt)
  KrNetworkBase* sender = nullptr;
  int32_t result = 0;
  std::string msg;
  KrNetworkEvtHandle evtHandle;
};

// A callback field that the main thread may set while worker threads test and copy it to
// queue an event.
class KrNetworkEvtHandleField {
 public:
  KrNetworkEvtHandleField& operator=(KrNetworkEvtHandle handle) {
    std::lock_guard lock(mutex_);
    handle_ = std::move(handle);
    return *this;
  }
  explicit operator bool() const {
    std::lock_guard lock(mutex_);
    return bool(handle_);
  }
  KrNetworkEvtHandle Get() const {
    std::lock_guard lock(mutex_);
    return handle_;
  }

 private:
  mutable std::mutex mutex_;
  KrNetworkEvtHandle handle_;
};

}  // namespace Networks
