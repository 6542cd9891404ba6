/*
 * Hands pooled byte arrays from one thread to another in the order they were added. Producers call
 * Add, and a consumer takes everything at once with MoveTo, so the lock is held only briefly.
 */
#include "net/tcp/MessageQueue.h"

#include "engine/hotfix/AnyThread.h"
#include "net/buffers/StreamBufferPool.h"

namespace Networks {

using CustomDataStruct::Bytes;
using CustomDataStruct::StreamBufferPool;

MessageQueue::MessageQueue(int capacity) {
  HOTFIX_ANY_THREAD_CTOR(capacity);
  // A negative capacity counts as 0; cast to size_t it would become a huge reservation.
  mMessageList.reserve(size_t(capacity > 0 ? capacity : 0));
}

MessageQueue::~MessageQueue() { ReturnPending(); }

void MessageQueue::Add(Bytes o) {
  HOTFIX_ANY_THREAD(Add, o);
  std::lock_guard lock(mMutex);
  mMessageList.push_back(std::move(o));
}

void MessageQueue::MoveTo(std::vector<Bytes>& bytesList) {
  HOTFIX_ANY_THREAD(MoveTo, bytesList);
  std::lock_guard lock(mMutex);
  // Appends behind whatever the caller's vector already holds, so a caller that reuses one clears
  // it between calls.
  for (Bytes& b : mMessageList) bytesList.push_back(std::move(b));
  mMessageList.clear();
}

bool MessageQueue::Empty() {
  HOTFIX_ANY_THREAD(Empty);
  std::lock_guard lock(mMutex);
  return mMessageList.empty();
}

int MessageQueue::Count() {
  HOTFIX_ANY_THREAD(Count);
  std::lock_guard lock(mMutex);
  return int(mMessageList.size());
}

void MessageQueue::Dispose() {
  HOTFIX_ANY_THREAD(Dispose);
  ReturnPending();
}

void MessageQueue::ReturnPending() {
  std::vector<Bytes> pending;
  {
    std::lock_guard lock(mMutex);
    // A second call, such as the destructor's after Dispose, stops here.
    if (disposedValue) return;
    disposedValue = true;
    pending.swap(mMessageList);
  }
  // Returned after the queue's lock is released: the pool takes its own.
  for (Bytes& b : pending) StreamBufferPool::RecycleBuffer(std::move(b));
}

}  // namespace Networks
