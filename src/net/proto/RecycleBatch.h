#pragma once
// Objects and payload arrays on their way back to the pools during one recycle. A frame
// returns some seventy objects and thirty arrays; gathered here, each pool is locked once
// per chunk of its objects instead of once per object, in the order they were returned.
// The batch flushes when it goes out of scope. One thread, one recycle at a time.

#include <memory>
#include <new>
#include <typeinfo>

#include "net/buffers/ByteArray.h"
#include "net/proto/IProtoPool.h"
#include "net/proto/ProtoFactory.h"
#include "net/proto/ProtoMessage.h"

class RecycleBatch {
 public:
  // `checksHotfix`: see below; by default, whether this is the main thread.
  RecycleBatch();
  explicit RecycleBatch(bool checksHotfix) : checksHotfix(checksHotfix) {}
  ~RecycleBatch() { Flush(); }
  RecycleBatch(const RecycleBatch&) = delete;
  RecycleBatch& operator=(const RecycleBatch&) = delete;

  // A child returned through ProtoFactory::Recycle: to its type's pool, or ignored for
  // nothing or a type without a pool.
  void Recycle(MessagePtr message) {
    if (!message) return;
    if (checksHotfix) {
      ProtoFactory::RecycleChild(std::move(message), *this);
    } else {
      RecycleToPool(std::move(message));
    }
  }
  // A cleared object for `pool`'s idle queue.
  void Add(IProtoPool& pool, MessagePtr message) {
    for (Run& run : runs_) {
      if (run.pool == &pool || !run.pool) {
        run.pool = &pool;
        new (run.items.At(run.count)) MessagePtr(std::move(message));
        if (++run.count == kChunk) FlushRun(run);
        return;
      }
    }
    AddAlone(pool, std::move(message));
  }
  // A payload array for the buffer pool.
  void AddBuffer(CustomDataStruct::Bytes buffer) {
    if (!buffer || buffer->Length() == 0) return;
    new (buffers_.At(bufferCount_)) CustomDataStruct::Bytes(std::move(buffer));
    if (++bufferCount_ == kChunk) FlushBuffers();
  }
  // Everything gathered so far into the pools.
  void Flush();

  // The child's pool, without the hotfix check (ProtoFactory's part).
  void RecycleToPool(MessagePtr message) {
    if (!message) return;
    const ProtoMessage& m = *message;
    const std::type_info& type = typeid(m);
    IProtoPool* pool = nullptr;
    for (int i = 0; i < kPools; ++i) {
      if (types_[i] == &type) {
        pool = pools_[i];
        break;
      }
      if (!types_[i]) {
        pool = PoolOf(type);
        break;
      }
    }
    if (!pool && types_[kPools - 1]) pool = ProtoFactory::FindPool(type);
    if (pool) pool->RecycleInto(std::move(message), *this);
  }

  // On the main thread the children's recycles consult ProtoFactory.Recycle's hotfix slot
  // too, as separate calls would; read once per batch.
  bool checksHotfix;

 private:
  static constexpr int kChunk = 32;
  static constexpr int kPools = 4;

  // Uninitialised room for N values: a batch touches only what it fills.
  template <class T, int N>
  struct Slots {
    alignas(T) unsigned char bytes[N * sizeof(T)];
    T* At(int i) { return std::launder(reinterpret_cast<T*>(bytes) + i); }
  };

  struct Run {
    IProtoPool* pool = nullptr;
    int count = 0;
    Slots<MessagePtr, kChunk> items;
  };

  void FlushRun(Run& run);
  void AddAlone(IProtoPool& pool, MessagePtr message);
  void FlushBuffers();
  IProtoPool* PoolOf(const std::type_info& type);

  Run runs_[kPools];
  Slots<CustomDataStruct::Bytes, kChunk> buffers_;
  int bufferCount_ = 0;
  // The pools looked up last, by type.
  const std::type_info* types_[kPools] = {};
  IProtoPool* pools_[kPools] = {};
};
