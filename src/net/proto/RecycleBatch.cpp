/*
 * Hands the gathered objects and arrays to their pools in chunks, and fills the small type-to-pool
 * cache when a lookup misses it.
 */
#include "net/proto/RecycleBatch.h"

#include <memory>

#include "net/buffers/StreamBufferPool.h"
#include "net/proto/IProtoPool.h"
#include "net/proto/ProtoFactory.h"

namespace net::proto {

IProtoPool* RecycleBatch::FindAndRemember(const std::type_info& type) {
  for (int i = 0; i < kPools; ++i) {
    if (!types_[i]) {
      types_[i] = &type;
      // A null result is remembered too, so a type without a pool is looked up once while slots
      // last.
      return pools_[i] = ProtoFactory::FindPool(type);
    }
  }
  return ProtoFactory::FindPool(type);
}

void RecycleBatch::FlushRun(Run& run) {
  if (run.count == 0) return;
  run.pool->PushCleared(run.items, run.count);
  // The run keeps its pool and gathers again from slot 0.
  run.count = 0;
}

void RecycleBatch::FlushBuffers() {
  if (bufferCount_ == 0) return;
  CustomDataStruct::StreamBufferPool::RecycleBuffers(buffers_, bufferCount_);
  bufferCount_ = 0;
}

void RecycleBatch::Flush() {
  // Payloads first: a command's array is back before the command is.
  FlushBuffers();
  for (Run& run : runs_) FlushRun(run);
}

}  // namespace net::proto
