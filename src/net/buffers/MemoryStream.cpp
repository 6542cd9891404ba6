/*
 * Moves bytes between callers and one shared array at a single position that reads and writes have
 * in common. Every move of that position by Seek or Skip goes through SetPosition, which keeps it
 * within 0..Length(); Read and Write stay inside by checking what is left. Closing only sets a
 * flag, which CheckOpen tests.
 */
#include "net/buffers/MemoryStream.h"

#include <fmt/format.h>

#include <cstring>
#include <stdexcept>

namespace CustomDataStruct {

MemoryStream::MemoryStream(Bytes buffer) : buffer_(std::move(buffer)) {
  if (!buffer_) throw std::invalid_argument("MemoryStream needs a buffer");
}

void MemoryStream::CheckOpen() const {
  if (closed_) throw std::logic_error("Cannot access a closed stream.");
}

void MemoryStream::SetPosition(int64_t position) {
  CheckOpen();
  if (position < 0 || position > Length()) {
    throw std::out_of_range(fmt::format("Stream position {} is outside 0..{}", position, Length()));
  }
  position_ = position;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position_ : Length();
  SetPosition(base + offset);
  return position_;
}

int MemoryStream::Read(uint8_t* dst, int count) {
  CheckOpen();
  if (count < 0) throw std::out_of_range("Read count must not be negative");
  // Read shortens the count to what is left: at position 8 of 10, asking for 5 gives 2.
  int n = int(std::min<int64_t>(count, Length() - position_));
  if (n <= 0) return 0;
  std::memcpy(dst, buffer_->Data() + position_, size_t(n));
  position_ += n;
  return n;
}

int MemoryStream::ReadByte() {
  CheckOpen();
  if (position_ >= Length()) return -1;
  return (*buffer_)[int(position_++)];
}

void MemoryStream::Write(const uint8_t* src, int count) {
  CheckOpen();
  if (count < 0) throw std::out_of_range("Write count must not be negative");
  // Unlike Read, a write is all or nothing; on failure neither the bytes nor the position change.
  if (count > Length() - position_) {
    throw std::out_of_range(
        fmt::format("The stream is full: {} bytes do not fit at position {} of {}", count, position_, Length()));
  }
  if (count == 0) return;
  // memmove allows src to lie inside this same array.
  std::memmove(buffer_->Data() + position_, src, size_t(count));
  position_ += count;
}

void MemoryStream::WriteByte(uint8_t value) { Write(&value, 1); }

std::span<const uint8_t> MemoryStream::Remaining() const {
  CheckOpen();
  return buffer_->Span().subspan(size_t(position_));
}

void MemoryStream::Skip(int count) { SetPosition(position_ + count); }

}  // namespace CustomDataStruct
