#pragma once
// Objects and payload arrays on their way back to the pools during one recycle. A frame
// returns some seventy objects and thirty arrays; gathered here, each pool is locked once
// per chunk of its objects instead of once per object, in the order they were returned.
// The batch flushes when it goes out of scope. One thread, one recycle at a time.

#include <memory>
#include <typeinfo>

#include "net/buffers/ByteArray.h"
#include "net/proto/IProtoPool.h"
#include "net/proto/ProtoMessage.h"

namespace net::proto {

class RecycleBatch {
 public:
  RecycleBatch() = default;
  ~RecycleBatch() { Flush(); }
  RecycleBatch(const RecycleBatch&) = delete;
  RecycleBatch& operator=(const RecycleBatch&) = delete;

  // A child returned through ProtoFactory::Recycle: to its type's pool, or ignored for
  // nothing or a type without a pool.
  void Recycle(MessagePtr message) {
    if (!message) return;
    const ProtoMessage& m = *message;
    if (IProtoPool* pool = PoolOf(typeid(m))) pool->RecycleInto(std::move(message), *this);
  }
  // A cleared object for `pool`'s idle queue (once: an object already idle stays as it is).
  void Add(IProtoPool& pool, MessagePtr&& message) {
    int run = RunOf(pool);
    if (run < 0) {
      if (message->IsIdle()) return;
      ProtoMessage* idle = message.get();
      idle->KeepSelf(std::move(message));
      pool.PushCleared(&idle, 1);  // more pools than runs: this one goes in on its own
      return;
    }
    AddTo(run, std::move(message));
  }
  // The run that gathers `pool`'s objects, for callers that add many of one type: -1
  // when every run is taken by another pool.
  int RunOf(IProtoPool& pool) {
    for (int i = 0; i < kPools; ++i) {
      if (runs_[i].pool == &pool) return i;
      if (!runs_[i].pool) {
        runs_[i].pool = &pool;
        return i;
      }
    }
    return -1;
  }
  void AddTo(int run, MessagePtr&& message) {
    Run& r = runs_[run];
    ProtoMessage* idle = message.get();
    if (idle->IsIdle()) return;
    idle->KeepSelf(std::move(message));
    r.items[r.count] = idle;
    if (++r.count == kChunk) FlushRun(r);
  }
  // A payload array for the buffer pool (once, like an object).
  void AddBuffer(CustomDataStruct::Bytes&& buffer) {
    if (!buffer || buffer->Length() == 0 || buffer->IsIdle()) return;
    CustomDataStruct::ByteArray* idle = buffer.get();
    idle->KeepSelf(std::move(buffer));
    buffers_[bufferCount_] = idle;
    if (++bufferCount_ == kChunk) FlushBuffers();
  }
  // Everything gathered so far into the pools.
  void Flush();

 private:
  static constexpr int kChunk = 32;
  static constexpr int kPools = 4;

  struct Run {
    IProtoPool* pool = nullptr;
    int count = 0;
    ProtoMessage* items[kChunk];  // each holding its own reference
  };

  void FlushRun(Run& run);
  void FlushBuffers();
  // The pool of a type, remembered for the first few types asked for.
  IProtoPool* PoolOf(const std::type_info& type) {
    for (int i = 0; i < kPools; ++i) {
      if (types_[i] == &type) return pools_[i];
    }
    return FindAndRemember(type);
  }
  IProtoPool* FindAndRemember(const std::type_info& type);

  Run runs_[kPools];
  CustomDataStruct::ByteArray* buffers_[kChunk];  // each holding its own reference
  int bufferCount_ = 0;
  // The pools looked up last, by type.
  const std::type_info* types_[kPools] = {};
  IProtoPool* pools_[kPools] = {};
};

}  // namespace net::proto
