/*
 * Holds the slower half of a decode's shared reader: bounds-checked varints, unexpected fields,
 * error texts and the refilling of the object and array stashes. The inline functions of the
 * header come here when their short path does not apply. A failure writes the error string and
 * travels back as false or a null pointer, on which the caller has to stop. Stashes are filled in
 * batches from the pools, and the destructor gives back what was not handed out.
 */
#include "net/proto/ProtoReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "net/proto/IProtoPool.h"
#include "net/proto/ProtoCodec.h"

namespace net::proto {

namespace codec {

namespace {

const char* WireTypeName(int wt) {
  switch (wt) {
    case kVarint: return "varint";
    case kFixed64: return "fixed64";
    case kLengthDelimited: return "length-delimited";
    case kStartGroup: return "start-group";
    case kEndGroup: return "end-group";
    case kFixed32: return "fixed32";
    default: return "invalid";
  }
}

// Present and empty: one array for every empty byte field (nothing can be written to it).
const CustomDataStruct::Bytes& EmptyBytes() {
  // Built once even when several threads decode at the same time, and shared by them all.
  static const CustomDataStruct::Bytes empty = CustomDataStruct::NewBytes(0);
  return empty;
}

}  // namespace

// Keeps references to the model and the error string and pointers into the input, so all of them
// must outlive the reader; the destructor still calls the model's hooks.
ProtoReader::ProtoReader(const ProtoTypeModel& m, const uint8_t* begin, size_t size, std::string& error)
    : model(m), begin_(begin), limit_(begin + size), error_(error) {}

ProtoReader::~ProtoReader() {
  for (MessageStash& s : stashes_) ReturnRest(s);
  ReturnRestOfBuffers();
}

bool ProtoReader::Fail(const ProtoMetaType& meta, const uint8_t* at, const std::string& text) {
  error_ = fmt::format("{} at byte {}: {}", meta.name, at - begin_, text);
  return false;
}

// Starts again from the first byte and checks every step against the message's end, for values the
// inline loop could not finish. Each byte adds seven bits, lowest first: AC 02 gives 0x2C + (2 <<
// 7) = 300. The tenth byte is read at shift 63, so only its lowest bit still fits into the value.
Read ProtoReader::LongVarint(const ProtoMetaType& meta, const uint8_t* p, const uint8_t* end) {
  const uint8_t* start = p;
  uint64_t v = 0;
  for (int shift = 0; shift < 70; shift += 7) {
    if (p == end) return Fail(meta, start, "truncated varint"), Read{nullptr, 0};
    uint8_t b = *p++;
    v |= uint64_t(b & 0x7F) << shift;
    if (b < 0x80) return {p, v};
  }
  return Fail(meta, start, "varint longer than 10 bytes"), Read{nullptr, 0};
}

Read ProtoReader::LongTag(const ProtoMetaType& meta, const uint8_t* p, const uint8_t* end) {
  Read r = Varint(meta, p, end);
  // Within 32 bits, the field number that callers take as uint32_t(tag >> 3) loses nothing.
  if (r.next && r.value > 0xFFFFFFFFu) return BadTag(meta, p, r.value);
  return r;
}

// Expects a tag already found bad and only picks the text; the last branch takes the wire type to
// be the cause. Tag 0x0E, for example, reports wire type 6 of field 1.
Read ProtoReader::BadTag(const ProtoMetaType& meta, const uint8_t* start, uint64_t tag) {
  if (tag > 0xFFFFFFFFu) {
    Fail(meta, start, "tag out of range");
  } else if ((tag >> 3) == 0) {
    Fail(meta, start, "field number 0");
  } else {
    Fail(meta, start, fmt::format("invalid wire type {} (field {})", tag & 7, tag >> 3));
  }
  return {nullptr, 0};
}

Read ProtoReader::PastTheEnd(const ProtoMetaType& meta, const uint8_t* start, uint64_t length, ptrdiff_t left) {
  Fail(meta, start, fmt::format("length {} runs past the end ({} bytes left)", length, left));
  return {nullptr, 0};
}

bool ProtoReader::WrongWireType(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f, int wt) {
  return Fail(meta, at,
              fmt::format("wrong wire type {} ({}) for field {} ({}), which is {}", wt, WireTypeName(wt), f.number, f.name,
                          WireTypeName(f.wireType)));
}

bool ProtoReader::TooDeep(const ProtoMetaType& meta, const uint8_t* at) {
  return Fail(meta, at, fmt::format("messages nested deeper than {}", kMaxDepth));
}

const uint8_t* ProtoReader::OtherField(const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* at, uint64_t tag,
                                       const uint8_t* p, const uint8_t* end, int depth) {
  uint32_t number = uint32_t(tag >> 3);
  int wt = int(tag & 7);
  if (number == 0 || wt > kFixed32) return BadTag(meta, at, tag).next;
  if (const ProtoField* f = meta.Find(number)) {
    if (wt != f->wireType) return WrongWireType(meta, at, *f, wt), nullptr;
  }
  // Skip consumes the end tag of a group it has entered, so one arriving here closes nothing.
  if (wt == kEndGroup) return Fail(meta, at, fmt::format("end-group tag of field {} without a start-group", number)), nullptr;
  p = Skip(meta, number, wt, p, end, depth);
  // Copies from the tag, not from the value, and only once the whole value was skipped: field 3 as
  // varint 42 is kept as 18 2A.
  if (p) target.UnknownFields().insert(target.UnknownFields().end(), at, p);
  return p;
}

const uint8_t* ProtoReader::Skip(const ProtoMetaType& meta, uint32_t number, int wt, const uint8_t* p, const uint8_t* end,
                                 int depth) {
  const uint8_t* start = p;
  switch (wt) {
    case kVarint:
      return Varint(meta, p, end).next;
    case kFixed64:
      if (end - p < 8) return Fail(meta, start, "truncated fixed64"), nullptr;
      return p + 8;
    case kFixed32:
      if (end - p < 4) return Fail(meta, start, "truncated fixed32"), nullptr;
      return p + 4;
    case kLengthDelimited: {
      Read n = Length(meta, p, end);
      // Length has checked the value against `end`, so this sum stays within the message.
      return n.next ? n.next + n.value : nullptr;
    }
    case kStartGroup:
      // Groups count on from the depth of the message around them, which bounds the recursion
      // below: at depth 98 a group is entered, at 99 it fails.
      if (depth + 1 >= kMaxDepth) return Fail(meta, start, fmt::format("groups nested deeper than {}", kMaxDepth)), nullptr;
      for (;;) {
        // Must come before Tag, which reads its first byte without a bounds check.
        if (p == end) return Fail(meta, start, fmt::format("group of field {} has no end", number)), nullptr;
        const uint8_t* at = p;
        Read tag = Tag(meta, p, end);
        if (!tag.next) return nullptr;
        uint32_t inner = uint32_t(tag.value >> 3);
        int innerWt = int(tag.value & 7);
        if (inner == 0 || innerWt > kFixed32) return BadTag(meta, at, tag.value).next;
        p = tag.next;
        if (innerWt == kEndGroup) {
          // Inner groups consume their own end tags in the recursive call, so this one has to
          // carry the number this group was opened with.
          if (inner != number) return Fail(meta, start, fmt::format("group of field {} ends as field {}", number, inner)), nullptr;
          return p;
        }
        p = Skip(meta, inner, innerWt, p, end, depth + 1);
        if (!p) return nullptr;
      }
    default:
      return Fail(meta, start, fmt::format("invalid wire type {} (field {})", wt, number)), nullptr;
  }
}

// ---- objects ----

void ProtoReader::Refill(MessageStash& s) {
  // Overwrites the items, so the stash must be used up. The first request of a type asks for 8
  // objects and later ones for 32, which keeps a rare type from draining its pool.
  s.count = s.pool->TakeIdle(s.items, s.batch);
  s.next = 0;
  s.batch = kBatch;
}

void ProtoReader::ReturnRest(MessageStash& s) {
  if (s.next < s.count) s.pool->ReturnUnused(s.items + s.next, s.count - s.next);
  // Leaves the stash empty, so that returning it twice does nothing.
  s.next = s.count = 0;
}

MessagePtr ProtoReader::NewMessageSlow(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f) {
  const std::type_info& type = *f.messageType;
  MessagePtr m;
  // Types with an index of 8 or more have no stash and go to the model's createObject each time.
  MessageStash* s = f.meta->index < kStashes ? &stashes_[f.meta->index] : nullptr;
  if (s && !s->looked) {
    // Remembers a failed lookup too, so a type without a pool is searched for once per reader.
    s->looked = true;
    s->pool = model.findPool ? model.findPool(type) : nullptr;
  }
  if (s && s->pool) {
    Refill(*s);
    if (s->count > 0) m = s->items[s->next++]->TakeSelf();
  } else if (model.createObject) {
    m = model.createObject(type);
  }
  // Compares the exact dynamic type, so an object of a derived class is refused as well.
  if (!m || typeid(*m) != type) [[unlikely]] return NoObject(meta, at, f);
  return m;
}

MessagePtr ProtoReader::NoObject(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f) {
  Fail(meta, at, fmt::format("no object can be made for {}", f.meta->name));
  return nullptr;
}

void ProtoReader::RefillBuffers(int size) {
  BufferStash& s = buffers_;
  // The same size again means the stash ran out while the size repeated. The first 16-byte array
  // requests 8, the next refill 32; a 20-byte array then sends the rest back and starts at 8
  // again.
  if (size == s.size) {
    s.batch = kBatch;
  } else {
    ReturnRestOfBuffers();
    s.size = size;
    s.batch = 8;
  }
  s.count = model.takeBuffers(size, s.items, s.batch);
  s.next = 0;
}

void ProtoReader::ReturnRestOfBuffers() {
  BufferStash& s = buffers_;
  // Only RefillBuffers fills this stash, and it runs only when both hooks are set, so a model
  // without them is not called here.
  if (s.next < s.count) model.returnBuffers(s.items + s.next, s.count - s.next);
  s.next = s.count = 0;
}

CustomDataStruct::Bytes ProtoReader::NewBytesSlow(const uint8_t* p, size_t length) {
  // Answered before the stash is touched, so an empty field does not discard arrays held for the
  // current size.
  if (length == 0) return EmptyBytes();
  CustomDataStruct::Bytes bytes;
  // Batches need both hooks, since arrays taken ahead may have to go back.
  if (model.takeBuffers && model.returnBuffers) {
    RefillBuffers(int(length));
    bytes = buffers_.items[buffers_.next++]->TakeSelf();
  } else {
    bytes = model.getBuffer(int(length));
  }
  std::memcpy(bytes->Data(), p, length);
  return bytes;
}

}  // namespace codec

}  // namespace net::proto
