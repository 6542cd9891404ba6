#include "net/proto/RecycleBatch.h"

#include <memory>

#include "engine/core/Threads.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/proto/IProtoPool.h"
#include "net/proto/ProtoFactory.h"

RecycleBatch::RecycleBatch() : checksHotfix(engine::IsMainThread()) {}

IProtoPool* RecycleBatch::PoolOf(const std::type_info& type) {
  for (int i = 0; i < kPools; ++i) {
    if (types_[i] == &type) return pools_[i];
    if (!types_[i]) {
      types_[i] = &type;
      return pools_[i] = ProtoFactory::FindPool(type);
    }
  }
  return ProtoFactory::FindPool(type);
}

void RecycleBatch::AddAlone(IProtoPool& pool, MessagePtr message) {
  // More pools than runs: this one goes in on its own.
  pool.PushCleared(&message, 1);
}

void RecycleBatch::FlushRun(Run& run) {
  if (run.count == 0) return;
  MessagePtr* items = run.items.At(0);
  run.pool->PushCleared(items, run.count);
  // Those beyond the pool's limit are dropped here, outside its lock.
  std::destroy_n(items, run.count);
  run.count = 0;
}

void RecycleBatch::FlushBuffers() {
  if (bufferCount_ == 0) return;
  CustomDataStruct::Bytes* items = buffers_.At(0);
  CustomDataStruct::StreamBufferPool::RecycleBuffers(items, bufferCount_);
  std::destroy_n(items, bufferCount_);
  bufferCount_ = 0;
}

void RecycleBatch::Flush() {
  // Payloads first: a command's array is back before the command is.
  FlushBuffers();
  for (Run& run : runs_) FlushRun(run);
}
