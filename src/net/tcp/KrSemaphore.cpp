#include "net/tcp/KrSemaphore.h"

namespace Networks {

void KrSemaphore::WaitResource(int count) {
  std::unique_lock lock(mResourceObj);
  mWake.wait(lock, [&] { return mResource >= count; });
  mResource -= count;
}

void KrSemaphore::ProduceResrouce(int count) {
  {
    std::lock_guard lock(mResourceObj);
    mResource += count;
  }
  // All waiters, not one: a waiter that needs more than was added must not swallow the
  // wake-up of one that needs less.
  mWake.notify_all();
}

}  // namespace Networks
