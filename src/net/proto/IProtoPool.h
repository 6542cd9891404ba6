#pragma once
// A pool of message objects of one type.

#include <stdexcept>

#include "engine/reflect/Script.h"
#include "net/proto/ProtoMessage.h"

namespace net::proto {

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
  // costs each pool a lock or two instead of one per object. They pass idle objects as
  // plain pointers, each holding its own reference (ProtoMessage::KeepSelf). The defaults
  // go through the operations above, for pools that do not batch.

  // Up to `n` idle objects, oldest first; one new object when none is idle. The count.
  virtual int TakeIdle(ProtoMessage** out, int n) {
    (void)n;
    MessagePtr m = Get();
    if (!m) return 0;
    out[0] = m.get();
    out[0]->KeepSelf(std::move(m));
    return 1;
  }
  // Objects taken with TakeIdle and never used, back in front of the queue in their order.
  virtual void ReturnUnused(ProtoMessage** items, int n) {
    for (int i = 0; i < n; ++i) Recycle(items[i]->TakeSelf());
  }
  // Recycle, handing the children and the cleared object to `batch`.
  virtual void RecycleInto(MessagePtr data, RecycleBatch& batch) {
    (void)batch;
    Recycle(std::move(data));
  }
  // Cleared objects of the pool's type into the idle queue, up to the pool's limit; the
  // rest are let go.
  virtual void PushCleared(ProtoMessage** items, int n) {
    for (int i = 0; i < n; ++i) items[i]->TakeSelf();
  }
};

class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace net::proto
