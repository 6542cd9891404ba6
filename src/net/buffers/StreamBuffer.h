#pragma once
// A fixed-size byte buffer with a stream view, a binary reader and a binary writer over it,
// each made on first use. The flags say which of reading and writing the holder may do;
// the pool sets them anew each time it hands the buffer out. Not thread-safe: one thread
// uses a given buffer at a time.

#include <cstdint>
#include <memory>

#include "net/buffers/BinaryReader.h"
#include "net/buffers/BinaryWriter.h"
#include "net/buffers/ByteArray.h"
#include "net/buffers/MemoryStream.h"

#include "engine/reflect/Script.h"

namespace CustomDataStruct {

class StreamBuffer {
  SCRIPT_CLASS(StreamBuffer)

 public:
  // Throws std::invalid_argument "expectedSize must > 0!" for a size of 0 or less.
  StreamBuffer(int bufferSize, bool canWrite, bool canRead);
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  bool canWrite() const { return canWrite_; }
  bool canRead() const { return canRead_; }

  // The views; each fails with std::logic_error when the flags forbid it. References stay
  // valid until Dispose.
  MemoryStream& memStream();
  BinaryReader& binaryReader();
  BinaryWriter& binaryWriter();

  int size() const { return mBuffer ? mBuffer->Length() : 0; }

  // Copies between this buffer and an array; ranges outside either throw
  // std::out_of_range. The array may be this buffer's own (GetBuffer()).
  void CopyFrom(const ByteArray& src, int srcOffset, int dstOffest, int length);
  void CopyTo(ByteArray& dst, int srcOffset, int dstOffest, int length) const;

  int64_t Position();
  void SetPosition(int64_t offset);

  // Pooled copies: of the whole buffer, or of `length` bytes from `start`.
  Bytes ToArray();
  Bytes ToArray(int start, int length);

  // The storage itself, not a copy.
  const Bytes& GetBuffer() const { return mBuffer; }
  void ClearBuffer();
  void ResetStream();
  void Dispose();

 private:
  friend class StreamBufferPool;
  void SetOperate(bool canWrite, bool canRead);

  Bytes mBuffer;
  std::shared_ptr<MemoryStream> mMemStream;
  std::shared_ptr<BinaryReader> mBinaryReader;
  std::shared_ptr<BinaryWriter> mBinaryWriter;
  bool canWrite_ = false;
  bool canRead_ = false;
};

}  // namespace CustomDataStruct
