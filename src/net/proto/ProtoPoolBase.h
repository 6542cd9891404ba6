#pragma once
// The pool of one message type: idle objects wait in a first-in-first-out queue under the
// pool's own lock. A returned object first returns its children, then is cleared, and is
// kept only while fewer than POOL_SIZE_LIMIT objects are idle.

#include <algorithm>
#include <mutex>
#include <string>
#include <typeinfo>

#include "net/buffers/RingQueue.h"
#include "net/buffers/SpinLock.h"
#include "net/proto/IProtoPool.h"
#include "net/proto/RecycleBatch.h"

template <class T>
class ProtoPoolBase : public IProtoPool {
 public:
  static constexpr int POOL_SIZE_LIMIT = 1000;

  MessagePtr Get() override {
    std::lock_guard lock(mutex);
    if (!pool.Empty()) return pool.Pop();
    return std::make_shared<T>();
  }

  void Recycle(MessagePtr data) override {
    RecycleBatch batch;
    RecycleInto(std::move(data), batch);
  }

  void ClearData(ProtoMessage& data) override {
    if (typeid(data) != typeid(T)) return;
    ClearNetData(static_cast<T&>(data));
    // Fields a decode did not recognise belong to that message only: a reused object
    // must not write them back into the next one.
    data.UnknownFields().clear();
    data.cachedSize = 0;
  }

  MessagePtr DeepCopy(const ProtoMessage& data) override {
    if (typeid(data) != typeid(T)) throw NotImplementedError("DeepCopy: the object is not of this pool's type");
    return DeepCopy(static_cast<const T&>(data));
  }
  virtual MessagePtr DeepCopy(const T& /*data*/) {
    throw NotImplementedError(std::string("DeepCopy is not implemented for ") + T::kTypeName);
  }

  void Dispose() override {
    std::lock_guard lock(mutex);
    pool.Clear();
  }

  int IdleCount() {
    std::lock_guard lock(mutex);
    return int(pool.Size());
  }

  int TakeIdle(MessagePtr* out, int n) override {
    std::lock_guard lock(mutex);
    int taken = 0;
    while (taken < n && !pool.Empty()) out[taken++] = pool.Pop();
    if (taken > 0) return taken;
    out[0] = std::make_shared<T>();
    return 1;
  }

  void ReturnUnused(MessagePtr* items, int n) override {
    std::lock_guard lock(mutex);
    int keep = std::min(n, std::max(0, POOL_SIZE_LIMIT - int(pool.Size())));
    for (int i = keep - 1; i >= 0; --i) pool.PushFront(std::move(items[i]));
  }

  void RecycleInto(MessagePtr data, RecycleBatch& batch) override {
    if (!data) return;
    ProtoMessage& message = *data;
    if (typeid(message) != typeid(T)) return;
    T& t = static_cast<T&>(message);
    RecycleChildren(t, batch);
    ClearData(t);
    batch.Add(*this, std::move(data));
  }

  void PushCleared(MessagePtr* items, int n) override {
    std::lock_guard lock(mutex);
    int keep = std::min(n, std::max(0, POOL_SIZE_LIMIT - int(pool.Size())));
    for (int i = 0; i < keep; ++i) pool.Push(std::move(items[i]));
  }

 protected:
  // Hands the children to `batch` (batch.Recycle for messages, AddBuffer for payloads).
  virtual void RecycleChildren(T& data, RecycleBatch& batch) = 0;
  virtual void ClearNetData(T& data) = 0;

  CustomDataStruct::SpinLock mutex;
  CustomDataStruct::RingQueue<MessagePtr> pool{32};
};
