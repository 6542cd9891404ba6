#pragma once
// A seekable stream over the whole of one byte array. Its length is the array's length and
// never changes: a write that does not fit fails instead of growing the stream. Reads and
// writes after Close fail, so a stream that outlived its owner is safe to touch.

#include <cstdint>
#include <memory>
#include <span>

#include "net/buffers/ByteArray.h"

#include "engine/reflect/Script.h"

namespace CustomDataStruct {

enum class SeekOrigin { Begin, Current, End };

class MemoryStream : public std::enable_shared_from_this<MemoryStream> {
  SCRIPT_CLASS(MemoryStream)

 public:
  explicit MemoryStream(Bytes buffer);

  int64_t Length() const { return buffer_ ? buffer_->Length() : 0; }
  int64_t Position() const { return position_; }
  // Throws std::out_of_range outside 0..Length().
  void SetPosition(int64_t position);
  int64_t Seek(int64_t offset, SeekOrigin origin);

  // Copies up to `count` bytes from the position on; returns how many (0 at the end).
  int Read(uint8_t* dst, int count);
  // The next byte, or -1 at the end.
  int ReadByte();
  // Throws std::out_of_range when the bytes do not fit between the position and the end.
  void Write(const uint8_t* src, int count);
  void WriteByte(uint8_t value);

  const Bytes& GetBuffer() const { return buffer_; }
  // The bytes from the position to the end, for readers that parse in place. Skip(n)
  // then moves past what they used.
  std::span<const uint8_t> Remaining() const;
  void Skip(int count);

  void Close() { closed_ = true; }
  bool IsClosed() const { return closed_; }

 private:
  void CheckOpen() const;

  Bytes buffer_;
  int64_t position_ = 0;
  bool closed_ = false;
};

}  // namespace CustomDataStruct
