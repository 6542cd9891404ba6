#pragma once
// What the decode of one message tree shares: the wire primitives with their error texts
// (positions counted from the start of the input), and the message objects and byte
// arrays it takes from the pools. Objects are fetched from each pool a batch at a time,
// arrays of one size likewise (the batch grows while the size repeats), so that a frame
// costs each pool a few locks instead of one per object; whatever was fetched and not
// used goes back in front of its queue when the reader ends.
//
// The primitives take the input position by value and hand back the next one, so that a
// decoder's position stays in a register.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <typeinfo>

#include "net/buffers/ByteArray.h"
#include "net/buffers/SmallCopy.h"
#include "net/proto/ProtoMessage.h"
#include "net/proto/ProtoTypeModel.h"

namespace net::proto {

class IProtoPool;

namespace codec {

enum WireType { kVarint = 0, kFixed64 = 1, kLengthDelimited = 2, kStartGroup = 3, kEndGroup = 4, kFixed32 = 5 };

// What a wire primitive read: where the input goes on and the value. `next` is null when
// the input was bad (the reader's error is set then).
struct Read {
  const uint8_t* next;
  uint64_t value;
};

class ProtoReader {
 public:
  // `begin`..`begin + size` is the whole input: positions in errors count from `begin`,
  // and no read goes past its end.
  ProtoReader(const ProtoTypeModel& model, const uint8_t* begin, size_t size, std::string& error);
  ~ProtoReader();
  ProtoReader(const ProtoReader&) = delete;
  ProtoReader& operator=(const ProtoReader&) = delete;

  const ProtoTypeModel& model;

  // ---- wire primitives, each reading at `p` within a message ending at `end` ----

  Read Varint(const ProtoMetaType& meta, const uint8_t* p, const uint8_t* end) {
    if (p < end) [[likely]] {
      uint64_t b = *p;
      if (b < 0x80) [[likely]] return {p + 1, b};  // most values fit one byte
      // With ten bytes of input left no byte needs a bounds check; a value running past
      // its message's end is told apart afterwards.
      if (limit_ - p >= 10) [[likely]] {
        uint64_t v = b & 0x7F;
        const uint8_t* q = p + 1;
        for (int shift = 7; shift < 70; shift += 7) {
          b = *q++;
          v |= (b & 0x7F) << shift;
          if (b < 0x80) {
            if (q <= end) [[likely]] return {q, v};
            break;
          }
        }
      }
    }
    return LongVarint(meta, p, end);
  }

  // The length of a length-delimited value, checked against what is left of the message.
  Read Length(const ProtoMetaType& meta, const uint8_t* p, const uint8_t* end) {
    Read r = Varint(meta, p, end);
    if (r.next && r.value > uint64_t(end - r.next)) [[unlikely]] return PastTheEnd(meta, p, r.value, end - r.next);
    return r;
  }

  // A field's tag as it stands, one byte in nearly every message; the field number and
  // wire type are checked only by OtherField, for tags the message does not expect.
  Read Tag(const ProtoMetaType& meta, const uint8_t* p, const uint8_t* end) {
    if (*p < 0x80) [[likely]] return {p + 1, *p};
    return LongTag(meta, p, end);
  }

  // Any field other than the ones a message's decoder reads, its tag at `at` and its value
  // at `p`: a bad tag or a known field of the wrong wire type fails; anything else is
  // skipped and kept, tag and value, in the target's unknown fields. Returns where the
  // input goes on, null on failure.
  const uint8_t* OtherField(const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* at, uint64_t tag,
                            const uint8_t* p, const uint8_t* end, int depth);

  [[gnu::cold, gnu::noinline]] bool WrongWireType(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f, int wt);
  [[gnu::cold, gnu::noinline]] bool TooDeep(const ProtoMetaType& meta, const uint8_t* at);
  [[gnu::cold, gnu::noinline]] bool Fail(const ProtoMetaType& meta, const uint8_t* at, const std::string& text);

  // ---- objects ----

  // A message object of field `f`'s type: from the type's pool, else the model's hook.
  // Null, with the error set at `at`, when none can be made.
  MessagePtr NewMessage(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f) {
    int index = f.meta->index;
    if (index < kStashes) [[likely]] {
      MessageStash& s = stashes_[index];
      if (s.next < s.count) [[likely]] {
        ProtoMessage* m = s.items[s.next++];
        if (typeid(*m) == *f.messageType) [[likely]] return m->TakeSelf();
        return m->TakeSelf(), NoObject(meta, at, f);
      }
    }
    return NewMessageSlow(meta, at, f);
  }

  // An array holding the `length` bytes at `p`: pooled (a shared empty array for 0).
  CustomDataStruct::Bytes NewBytes(const uint8_t* p, size_t length) {
    BufferStash& s = buffers_;
    if (int(length) == s.size && s.next < s.count) [[likely]] {
      CustomDataStruct::ByteArray* bytes = s.items[s.next++];
      CustomDataStruct::CopySmall(bytes->Data(), p, length);
      return bytes->TakeSelf();
    }
    return NewBytesSlow(p, length);
  }

 private:
  static constexpr int kBatch = 32;
  static constexpr int kStashes = 8;  // message types by their model index

  // Taken objects wait here, each holding its own reference until it is handed on.
  struct MessageStash {
    IProtoPool* pool = nullptr;
    bool looked = false;  // the pool was looked up (it may not have one)
    int next = 0, count = 0, batch = 8;
    ProtoMessage* items[kBatch];
  };
  struct BufferStash {
    int size = 0;
    int next = 0, count = 0, batch = 8;
    CustomDataStruct::ByteArray* items[kBatch];  // each holding its own reference
  };

  [[gnu::noinline]] Read LongVarint(const ProtoMetaType& meta, const uint8_t* p, const uint8_t* end);
  [[gnu::noinline]] Read LongTag(const ProtoMetaType& meta, const uint8_t* p, const uint8_t* end);
  [[gnu::cold, gnu::noinline]] Read BadTag(const ProtoMetaType& meta, const uint8_t* start, uint64_t tag);
  [[gnu::cold, gnu::noinline]] Read PastTheEnd(const ProtoMetaType& meta, const uint8_t* start, uint64_t length, ptrdiff_t left);
  const uint8_t* Skip(const ProtoMetaType& meta, uint32_t number, int wt, const uint8_t* p, const uint8_t* end, int depth);
  [[gnu::noinline]] MessagePtr NewMessageSlow(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f);
  [[gnu::cold, gnu::noinline]] MessagePtr NoObject(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f);
  [[gnu::noinline]] CustomDataStruct::Bytes NewBytesSlow(const uint8_t* p, size_t length);
  void Refill(MessageStash& s);
  void ReturnRest(MessageStash& s);
  void RefillBuffers(int size);
  void ReturnRestOfBuffers();

  const uint8_t* begin_;
  const uint8_t* limit_;
  std::string& error_;
  MessageStash stashes_[kStashes];
  BufferStash buffers_;
};

}  // namespace codec

}  // namespace net::proto
