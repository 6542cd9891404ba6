#pragma once
// A byte array of fixed length, shared by reference. Pooled arrays are handed out and taken
// back as `Bytes`; the same array is the same object wherever it goes (scripts included),
// so whoever received a pooled array can return it.

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "engine/reflect/Script.h"
#include "net/buffers/SmallCopy.h"

namespace CustomDataStruct {

class ByteArray {
  SCRIPT_CLASS(ByteArray)

 public:
  // A zero-filled array of `length` bytes (0 allowed).
  explicit ByteArray(int length);
  ByteArray(const ByteArray&) = delete;
  ByteArray& operator=(const ByteArray&) = delete;

  int Length() const { return length_; }
  uint8_t* Data() { return data_.get(); }
  const uint8_t* Data() const { return data_.get(); }
  uint8_t& operator[](int i) { return data_[i]; }
  uint8_t operator[](int i) const { return data_[i]; }
  std::span<uint8_t> Span() { return {data_.get(), size_t(length_)}; }
  std::span<const uint8_t> Span() const { return {data_.get(), size_t(length_)}; }
  void ZeroFill() { ZeroSmall(data_.get(), size_t(length_)); }

  // The buffer pool only. An idle array holds its own reference while it waits, so that
  // the pool's queues are rings of plain pointers (see ProtoMessage::KeepSelf).
  void KeepSelf(std::shared_ptr<ByteArray> self) { idleSelf_ = std::move(self); }
  std::shared_ptr<ByteArray> TakeSelf() { return std::move(idleSelf_); }
  // Waiting in the pool (or on its way there): a second recycle is ignored.
  bool IsIdle() const { return idleSelf_ != nullptr; }

 private:
  std::unique_ptr<uint8_t[]> data_;
  int length_;
  std::shared_ptr<ByteArray> idleSelf_;
};

using Bytes = std::shared_ptr<ByteArray>;

// A new (not pooled) zero-filled array.
inline Bytes NewBytes(int length) { return std::make_shared<ByteArray>(length); }

}  // namespace CustomDataStruct
