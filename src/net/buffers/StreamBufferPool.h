#pragma once
// The process-wide pool of stream buffers and byte arrays, each keyed by its exact size:
// a request is only ever served by an idle buffer or array of that size, else a new one is
// made. Everything returned is zero-filled first, so a taken array reads as zeros. Safe
// from any thread: each of the two maps is guarded by its own lock.

#include <atomic>
#include <cstdint>
#include <memory>

#include "net/buffers/ByteArray.h"
#include "net/buffers/StreamBuffer.h"

#include "engine/reflect/Script.h"

namespace CustomDataStruct {

class StreamBufferPool {
  SCRIPT_CLASS(StreamBufferPool)

 public:
  // Idle arrays (over all sizes) above which a returned array is dropped.
  static constexpr int BUFFER_POOL_SIZE = 500;

  // Throw std::invalid_argument "expectedSize must > 0!" for a size of 0 or less.
  static std::shared_ptr<StreamBuffer> GetStream(int expectedSize, bool canWrite, bool canRead);
  static void RecycleStream(std::shared_ptr<StreamBuffer> stream);
  static Bytes GetBuffer(int expectedSize);
  // Pooled copies of a stream buffer's bytes: all of them, or `length` from `start`.
  static Bytes GetBuffer(StreamBuffer& streamBuffer);
  static Bytes GetBuffer(StreamBuffer& streamBuffer, int start, int length);
  // Absent for absent, a new empty array for an empty one, else a pooled copy.
  static Bytes DeepCopy(const Bytes& bytes);
  static void RecycleBuffer(Bytes buffer);

  // Batched forms for decoders and recyclers that handle many arrays at once: one lock for
  // the whole batch instead of one per array, with the same rules as one call per array.
  // They pass arrays as plain pointers, each holding its own reference (KeepSelf).
  // Up to `n` idle arrays of `size` bytes, oldest first; when none is idle, one new array.
  static int TakeBuffers(int size, ByteArray** out, int n);
  // Arrays of one size taken with TakeBuffers and never written, back in front of the
  // queue in their order, so that the next taker gets them first as it would have.
  static void ReturnUnused(ByteArray** items, int n);
  // RecycleBuffer of each array in turn: arrays gathered by a recycler, each non-empty,
  // not idle before, and holding its own reference.
  static void RecycleBuffers(ByteArray** items, int n);

  // Idle stream buffers and arrays held.
  static int streamCount() { return streamCount_.load(); }
  static int bufferCount() { return bufferCount_.load(); }

  // Drops everything idle (tests, shutdown).
  static void Clear();

 private:
  static std::atomic<int> streamCount_;
  static std::atomic<int> bufferCount_;
};

}  // namespace CustomDataStruct
