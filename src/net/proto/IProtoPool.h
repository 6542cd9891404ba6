#pragma once
// A pool of message objects of one type.

#include <stdexcept>

#include "engine/reflect/Script.h"
#include "net/proto/ProtoMessage.h"

class RecycleBatch;

class IProtoPool {
  SCRIPT_CLASS(IProtoPool)

 public:
  virtual ~IProtoPool() = default;
  // An idle object, or a new one.
  virtual MessagePtr Get() = 0;
  // Returns an object with its children; anything not of the pool's type is ignored.
  virtual void Recycle(MessagePtr data) = 0;
  virtual void ClearData(ProtoMessage& data) = 0;
  // An independent copy; throws NotImplementedError unless the pool can copy.
  virtual MessagePtr DeepCopy(const ProtoMessage& data) = 0;
  // Drops every idle object.
  virtual void Dispose() = 0;

  // The batched forms that the serializer and RecycleBatch use, so that a whole frame
  // costs each pool a lock or two instead of one per object. The defaults go through the
  // operations above, for pools that do not batch.

  // Up to `n` idle objects, oldest first; one new object when none is idle. The count.
  virtual int TakeIdle(MessagePtr* out, int n) {
    (void)n;
    out[0] = Get();
    return out[0] ? 1 : 0;
  }
  // Objects taken with TakeIdle and never used, back in front of the queue in their order.
  virtual void ReturnUnused(MessagePtr* items, int n) {
    for (int i = 0; i < n; ++i) Recycle(std::move(items[i]));
  }
  // Recycle, handing the children and the cleared object to `batch`.
  virtual void RecycleInto(MessagePtr data, RecycleBatch& batch) {
    (void)batch;
    Recycle(std::move(data));
  }
  // Cleared objects of the pool's type into the idle queue, up to the pool's limit; the
  // ones kept are moved out of `items`.
  virtual void PushCleared(MessagePtr* items, int n) {
    (void)items;
    (void)n;
  }
};

class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};
