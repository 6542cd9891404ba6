#pragma once
// The pool of one message type: idle objects wait in a first-in-first-out queue under the
// pool's own lock, each holding its own reference while it waits. A returned object first
// returns its children, then is cleared, and is kept only while fewer than POOL_SIZE_LIMIT
// objects are idle; an object returned while it is already idle is left as it is.

#include <algorithm>
#include <mutex>
#include <string>
#include <typeinfo>

#include "net/buffers/RingQueue.h"
#include "net/buffers/SpinLock.h"
#include "net/proto/IProtoPool.h"
#include "net/proto/RecycleBatch.h"

namespace net::proto {

template <class T>
class ProtoPoolBase : public IProtoPool {
 public:
  static constexpr int POOL_SIZE_LIMIT = 1000;

  ~ProtoPoolBase() override { Dispose(); }

  MessagePtr Get() override {
    std::lock_guard lock(mutex);
    if (!pool.Empty()) return pool.Pop()->TakeSelf();
    return std::make_shared<T>();
  }

  void Recycle(MessagePtr data) override {
    RecycleBatch batch;
    RecycleInto(std::move(data), batch);
  }

  void ClearData(ProtoMessage& data) override {
    if (typeid(data) != typeid(T)) return;
    ClearNetData(static_cast<T&>(data));
    ClearWireState(data);
  }

  // Fields a decode did not recognise belong to that message only: a reused object must
  // not write them back into the next one.
  static void ClearWireState(ProtoMessage& data) {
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
    CustomDataStruct::RingQueue<ProtoMessage*> idle;
    {
      std::lock_guard lock(mutex);
      std::swap(idle, pool);
    }
    // Let go outside the lock: a message going away lets its children go too.
    while (!idle.Empty()) idle.Pop()->TakeSelf();
  }

  int IdleCount() {
    std::lock_guard lock(mutex);
    return int(pool.Size());
  }

  int TakeIdle(ProtoMessage** out, int n) override {
    {
      std::lock_guard lock(mutex);
      int taken = pool.PopInto(out, n);
      if (taken > 0) return taken;
    }
    MessagePtr made = std::make_shared<T>();
    out[0] = made.get();
    out[0]->KeepSelf(std::move(made));
    return 1;
  }

  void ReturnUnused(ProtoMessage** items, int n) override {
    int keep;
    {
      std::lock_guard lock(mutex);
      keep = std::min(n, std::max(0, POOL_SIZE_LIMIT - int(pool.Size())));
      for (int i = keep - 1; i >= 0; --i) pool.PushFront(items[i]);
    }
    for (int i = keep; i < n; ++i) items[i]->TakeSelf();
  }

  void RecycleInto(MessagePtr data, RecycleBatch& batch) override {
    if (!data || data->IsIdle()) return;
    ProtoMessage& message = *data;
    if (typeid(message) != typeid(T)) return;
    T& t = static_cast<T&>(message);
    RecycleChildren(t, batch);
    ClearData(t);
    batch.Add(*this, std::move(data));
  }

  void PushCleared(ProtoMessage** items, int n) override {
    int keep;
    {
      std::lock_guard lock(mutex);
      keep = std::min(n, std::max(0, POOL_SIZE_LIMIT - int(pool.Size())));
      pool.PushAll(items, keep);
    }
    // Those beyond the limit are let go here, outside the lock.
    for (int i = keep; i < n; ++i) items[i]->TakeSelf();
  }

 protected:
  // Hands the children to `batch` (batch.Recycle for messages, AddBuffer for payloads).
  virtual void RecycleChildren(T& data, RecycleBatch& batch) = 0;
  virtual void ClearNetData(T& data) = 0;

  CustomDataStruct::SpinLock mutex;
  // Idle objects, each holding its own reference (see ProtoMessage::KeepSelf).
  CustomDataStruct::RingQueue<ProtoMessage*> pool{32};
};

}  // namespace net::proto
