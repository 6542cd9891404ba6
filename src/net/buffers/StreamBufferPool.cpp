#include "net/buffers/StreamBufferPool.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/hotfix/AnyThread.h"
#include "net/buffers/RingQueue.h"
#include "net/buffers/SpinLock.h"

namespace CustomDataStruct {

std::atomic<int> StreamBufferPool::streamCount_{0};
std::atomic<int> StreamBufferPool::bufferCount_{0};

namespace {

template <class T>
struct SizeMap {
  SpinLock lock;
  std::unordered_map<int, RingQueue<T>> queues;
  // The queue of the size asked for last: runs of one size skip the hash. Map nodes never
  // move, so the pointer stays good until the map is cleared.
  int lastSize = 0;
  RingQueue<T>* lastQueue = nullptr;

  // Under the lock.
  RingQueue<T>& QueueFor(int size) {
    if (size != lastSize || !lastQueue) {
      lastQueue = &queues[size];
      lastSize = size;
    }
    return *lastQueue;
  }
  void Clear() {
    queues.clear();
    lastQueue = nullptr;
    lastSize = 0;
  }
};

// Function-local so that the maps exist before any static initialiser may use the pool.
SizeMap<std::shared_ptr<StreamBuffer>>& StreamMap() {
  static SizeMap<std::shared_ptr<StreamBuffer>> map;
  return map;
}

// Idle arrays, each holding its own reference (ByteArray::KeepSelf).
struct ArraySizeMap : SizeMap<ByteArray*> {
  ~ArraySizeMap() { ReleaseAll(); }
  // Under the lock.
  void ReleaseAll() {
    for (auto& [size, queue] : queues) {
      while (!queue.Empty()) queue.Pop()->TakeSelf();
    }
    Clear();
  }
};

ArraySizeMap& ArrayMap() {
  static ArraySizeMap map;
  return map;
}

// `array` into the idle queue of its size, holding itself. Under the map's lock.
void QueueArray(ArraySizeMap& map, Bytes array) {
  ByteArray* idle = array.get();
  idle->KeepSelf(std::move(array));
  map.QueueFor(idle->Length()).Push(idle);
}

}  // namespace

std::shared_ptr<StreamBuffer> StreamBufferPool::GetStream(int expectedSize, bool canWrite, bool canRead) {
  HOTFIX_ANY_THREAD_STATIC(GetStream, expectedSize, canWrite, canRead);
  if (expectedSize <= 0) throw std::invalid_argument("expectedSize must > 0!");
  std::shared_ptr<StreamBuffer> taken;
  {
    auto& map = StreamMap();
    std::lock_guard guard(map.lock);
    auto& queue = map.QueueFor(expectedSize);
    if (!queue.Empty()) {
      --streamCount_;
      taken = queue.Pop();
    }
  }
  if (taken) {
    taken->SetOperate(canWrite, canRead);
    return taken;
  }
  return std::make_shared<StreamBuffer>(expectedSize, canWrite, canRead);
}

void StreamBufferPool::RecycleStream(std::shared_ptr<StreamBuffer> stream) {
  HOTFIX_ANY_THREAD_STATIC(RecycleStream, stream);
  if (!stream || stream->size() == 0) return;
  // Zero-filled outside the lock: the buffer belongs to the caller until it is queued.
  stream->ClearBuffer();
  stream->ResetStream();
  auto& map = StreamMap();
  std::lock_guard guard(map.lock);
  ++streamCount_;
  map.QueueFor(stream->size()).Push(std::move(stream));
}

Bytes StreamBufferPool::GetBuffer(int expectedSize) {
  HOTFIX_ANY_THREAD_STATIC(GetBuffer, expectedSize);
  if (expectedSize <= 0) throw std::invalid_argument("expectedSize must > 0!");
  {
    auto& map = ArrayMap();
    std::lock_guard guard(map.lock);
    auto& queue = map.QueueFor(expectedSize);
    if (!queue.Empty()) {
      --bufferCount_;
      return queue.Pop()->TakeSelf();
    }
  }
  return NewBytes(expectedSize);
}

Bytes StreamBufferPool::GetBuffer(StreamBuffer& streamBuffer) {
  HOTFIX_ANY_THREAD_STATIC(GetBuffer, streamBuffer);
  return GetBuffer(streamBuffer, 0, streamBuffer.size());
}

Bytes StreamBufferPool::GetBuffer(StreamBuffer& streamBuffer, int start, int length) {
  HOTFIX_ANY_THREAD_STATIC(GetBuffer, streamBuffer, start, length);
  if (start < 0 || length < 0 || int64_t(start) + length > streamBuffer.size()) {
    throw std::out_of_range(
        fmt::format("Range {}..{} is outside the stream buffer of {}", start, int64_t(start) + length, streamBuffer.size()));
  }
  Bytes out = GetBuffer(length);
  streamBuffer.CopyTo(*out, start, 0, length);
  return out;
}

Bytes StreamBufferPool::DeepCopy(const Bytes& bytes) {
  HOTFIX_ANY_THREAD_STATIC(DeepCopy, bytes);
  if (!bytes) return nullptr;
  if (bytes->Length() == 0) return NewBytes(0);
  Bytes out = GetBuffer(bytes->Length());
  std::memcpy(out->Data(), bytes->Data(), size_t(bytes->Length()));
  return out;
}

void StreamBufferPool::RecycleBuffer(Bytes buffer) {
  HOTFIX_ANY_THREAD_STATIC(RecycleBuffer, buffer);
  // An array already idle was returned twice: queued twice it would be handed out twice.
  if (!buffer || buffer->Length() == 0 || buffer->IsIdle()) return;
  // Read outside the lock, so under concurrent returns the limit is approximate.
  if (bufferCount_.load() > BUFFER_POOL_SIZE) return;
  buffer->ZeroFill();
  auto& map = ArrayMap();
  std::lock_guard guard(map.lock);
  ++bufferCount_;
  QueueArray(map, std::move(buffer));
}

int StreamBufferPool::TakeBuffers(int size, ByteArray** out, int n) {
  if (size <= 0) throw std::invalid_argument("expectedSize must > 0!");
  {
    auto& map = ArrayMap();
    std::lock_guard guard(map.lock);
    int taken = map.QueueFor(size).PopInto(out, n);
    bufferCount_ -= taken;
    if (taken > 0) return taken;
  }
  Bytes made = NewBytes(size);
  out[0] = made.get();
  out[0]->KeepSelf(std::move(made));
  return 1;
}

void StreamBufferPool::ReturnUnused(ByteArray** items, int n) {
  if (n <= 0) return;
  // As many as RecycleBuffer would keep: it pools while at most BUFFER_POOL_SIZE are idle.
  int keep = std::min(n, std::max(0, BUFFER_POOL_SIZE + 1 - bufferCount_.load()));
  if (keep > 0) {
    auto& map = ArrayMap();
    std::lock_guard guard(map.lock);
    auto& queue = map.QueueFor(items[0]->Length());
    for (int i = keep - 1; i >= 0; --i) queue.PushFront(items[i]);
    bufferCount_ += keep;
  }
  for (int i = keep; i < n; ++i) items[i]->TakeSelf();
}

void StreamBufferPool::RecycleBuffers(ByteArray** items, int n) {
  int i = 0;
  while (i < n) {
    // A run of one size goes in under one lock.
    int size = items[i]->Length();
    int j = i;
    while (j < n && items[j]->Length() == size) ++j;
    int keep = std::min(j - i, std::max(0, BUFFER_POOL_SIZE + 1 - bufferCount_.load()));
    for (int k = i; k < i + keep; ++k) items[k]->ZeroFill();
    if (keep > 0) {
      auto& map = ArrayMap();
      std::lock_guard guard(map.lock);
      map.QueueFor(size).PushAll(items + i, keep);
      bufferCount_ += keep;
    }
    for (int k = i + keep; k < j; ++k) items[k]->TakeSelf();
    i = j;
  }
}

void StreamBufferPool::Clear() {
  HOTFIX_ANY_THREAD_STATIC(Clear);
  {
    auto& map = StreamMap();
    std::lock_guard guard(map.lock);
    map.Clear();
    streamCount_ = 0;
  }
  auto& map = ArrayMap();
  std::lock_guard guard(map.lock);
  map.ReleaseAll();
  bufferCount_ = 0;
}

}  // namespace CustomDataStruct
