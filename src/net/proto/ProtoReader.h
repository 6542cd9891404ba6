#pragma once
// What the decode of one message tree shares: the wire primitives with their error texts
// (positions counted from the start of the input), and the message objects and byte
// arrays it takes from the pools. Objects are fetched from each pool a batch at a time,
// arrays of one size likewise (the batch grows while the size repeats), so that a frame
// costs each pool a few locks instead of one per object; whatever was fetched and not
// used goes back in front of its queue when the reader ends.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <typeinfo>

#include "net/buffers/ByteArray.h"
#include "net/proto/ProtoMessage.h"
#include "net/proto/ProtoTypeModel.h"

class IProtoPool;

namespace protocodec {

enum WireType { kVarint = 0, kFixed64 = 1, kLengthDelimited = 2, kStartGroup = 3, kEndGroup = 4, kFixed32 = 5 };

class ProtoReader {
 public:
  ProtoReader(const ProtoTypeModel& model, const uint8_t* begin, std::string& error);
  ~ProtoReader();
  ProtoReader(const ProtoReader&) = delete;
  ProtoReader& operator=(const ProtoReader&) = delete;

  const ProtoTypeModel& model;

  // ---- wire primitives; each returns false with the error set on bad input ----

  bool Varint(const ProtoMetaType& meta, const uint8_t*& p, const uint8_t* end, uint64_t& value) {
    // Most values fit one byte; with ten bytes left no byte needs a bounds check.
    if (p < end && *p < 0x80) [[likely]] {
      value = *p++;
      return true;
    }
    if (end - p >= 10) [[likely]] {
      const uint8_t* q = p;
      uint64_t v = 0;
      for (int shift = 0; shift < 70; shift += 7) {
        uint8_t b = *q++;
        v |= uint64_t(b & 0x7F) << shift;
        if (b < 0x80) {
          value = v;
          p = q;
          return true;
        }
      }
    }
    return LongVarint(meta, p, end, value);
  }

  bool Tag(const ProtoMetaType& meta, const uint8_t*& p, const uint8_t* end, uint32_t& number, int& wt) {
    const uint8_t* start = p;
    uint64_t tag;
    if (!Varint(meta, p, end, tag)) return false;
    number = uint32_t(tag >> 3);
    wt = int(tag & 7);
    if (tag > 0xFFFFFFFFu || number == 0 || wt > kFixed32) [[unlikely]] return BadTag(meta, start, tag);
    return true;
  }

  bool Length(const ProtoMetaType& meta, const uint8_t*& p, const uint8_t* end, size_t& length) {
    const uint8_t* start = p;
    uint64_t v;
    if (!Varint(meta, p, end, v)) return false;
    if (v > uint64_t(end - p)) [[unlikely]] return PastTheEnd(meta, start, v, end - p);
    length = size_t(v);
    return true;
  }

  // A field the message does not know, its tag at `fieldStart` already read: skipped and
  // kept, tag and value, in the target's unknown fields.
  bool Unknown(const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* fieldStart, uint32_t number, int wt,
               const uint8_t*& p, const uint8_t* end, int depth);

  [[gnu::cold, gnu::noinline]] bool WrongWireType(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f, int wt);
  [[gnu::cold, gnu::noinline]] bool TooDeep(const ProtoMetaType& meta, const uint8_t* at);
  [[gnu::cold, gnu::noinline]] bool Fail(const ProtoMetaType& meta, const uint8_t* at, const std::string& text);

  // ---- objects ----

  // A message object of field `f`'s type: from the type's pool, else the model's hook.
  // Null, with the error set at `at`, when none can be made.
  MessagePtr NewMessage(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f) {
    const std::type_info& type = *f.messageType;
    for (int i = 0; i < stashCount_; ++i) {
      MessageStash& s = stashes_[i];
      if (s.type == &type && s.next < s.count) {
        MessagePtr* slot = s.items.At(s.next++);
        MessagePtr m = std::move(*slot);
        slot->~MessagePtr();
        if (typeid(*m) == type) [[likely]] return m;
        return NoObject(meta, at, f);
      }
    }
    return NewMessageSlow(meta, at, f);
  }
  // An array holding the `length` bytes at `p`: pooled (a shared empty array for 0).
  CustomDataStruct::Bytes NewBytes(const uint8_t* p, size_t length);

 private:
  static constexpr int kBatch = 32;
  static constexpr int kStashes = 4;

  template <class T>
  struct Slots {
    alignas(T) unsigned char bytes[kBatch * sizeof(T)];
    T* At(int i) { return std::launder(reinterpret_cast<T*>(bytes) + i); }
  };
  struct MessageStash {
    const std::type_info* type = nullptr;
    IProtoPool* pool = nullptr;
    int next = 0, count = 0, batch = 4;
    Slots<MessagePtr> items;
  };
  struct BufferStash {
    int size = 0;
    int next = 0, count = 0, batch = 1;
    Slots<CustomDataStruct::Bytes> items;
  };

  [[gnu::noinline]] bool LongVarint(const ProtoMetaType& meta, const uint8_t*& p, const uint8_t* end, uint64_t& value);
  [[gnu::cold, gnu::noinline]] bool BadTag(const ProtoMetaType& meta, const uint8_t* start, uint64_t tag);
  [[gnu::cold, gnu::noinline]] bool PastTheEnd(const ProtoMetaType& meta, const uint8_t* start, uint64_t length, ptrdiff_t left);
  bool Skip(const ProtoMetaType& meta, uint32_t number, int wt, const uint8_t*& p, const uint8_t* end, int depth);
  MessageStash* StashOf(const std::type_info& type);
  MessagePtr NewMessageSlow(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f);
  [[gnu::cold, gnu::noinline]] MessagePtr NoObject(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f);
  void Refill(MessageStash& s);
  void ReturnRest(MessageStash& s);
  void RefillBuffers(int size);
  void ReturnRestOfBuffers();

  const uint8_t* begin_;
  std::string& error_;
  MessageStash stashes_[kStashes];
  int stashCount_ = 0;
  BufferStash buffers_;
};

}  // namespace protocodec
