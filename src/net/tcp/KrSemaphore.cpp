#include "net/tcp/KrSemaphore.h"

#include "engine/hotfix/AnyThread.h"

namespace Networks {

KrSemaphore::KrSemaphore() { HOTFIX_ANY_THREAD_CTOR(); }

void KrSemaphore::WaitResource() {
  HOTFIX_ANY_THREAD(WaitResource);
  WaitResource(1);
}

void KrSemaphore::ProduceResrouce() {
  HOTFIX_ANY_THREAD(ProduceResrouce);
  ProduceResrouce(1);
}

void KrSemaphore::WaitResource(int count) {
  HOTFIX_ANY_THREAD(WaitResource, count);
  std::unique_lock lock(mResourceObj);
  wake_.wait(lock, [&] { return mResource >= count; });
  mResource -= count;
}

void KrSemaphore::ProduceResrouce(int count) {
  HOTFIX_ANY_THREAD(ProduceResrouce, count);
  {
    std::lock_guard lock(mResourceObj);
    mResource += count;
  }
  // All waiters, not one: a waiter that needs more than was added must not swallow the
  // wake-up of one that needs less.
  wake_.notify_all();
}

}  // namespace Networks
