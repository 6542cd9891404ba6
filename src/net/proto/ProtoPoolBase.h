#pragma once
// The pool of one message type: idle objects wait in a first-in-first-out queue under the
// pool's own lock. A returned object first returns its children, then is cleared, and is
// kept only while fewer than POOL_SIZE_LIMIT objects are idle.

#include <mutex>
#include <string>
#include <typeinfo>

#include "net/buffers/RingQueue.h"
#include "net/buffers/SpinLock.h"
#include "net/proto/IProtoPool.h"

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
    if (!data) return;
    ProtoMessage& message = *data;
    if (typeid(message) != typeid(T)) return;
    T& t = static_cast<T&>(message);
    RecycleChildren(t);
    ClearData(t);
    std::lock_guard lock(mutex);
    if (int(pool.Size()) < POOL_SIZE_LIMIT) pool.Push(std::move(data));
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

 protected:
  virtual void RecycleChildren(T& data) = 0;
  virtual void ClearNetData(T& data) = 0;

  CustomDataStruct::SpinLock mutex;
  CustomDataStruct::RingQueue<MessagePtr> pool{32};
};
