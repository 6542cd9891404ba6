#include "net/proto/ProtoReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "net/proto/IProtoPool.h"
#include "net/proto/ProtoCodec.h"

namespace protocodec {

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
  static const CustomDataStruct::Bytes empty = CustomDataStruct::NewBytes(0);
  return empty;
}

}  // namespace

ProtoReader::ProtoReader(const ProtoTypeModel& m, const uint8_t* begin, std::string& error)
    : model(m), begin_(begin), error_(error) {}

ProtoReader::~ProtoReader() {
  for (int i = 0; i < stashCount_; ++i) ReturnRest(stashes_[i]);
  ReturnRestOfBuffers();
}

bool ProtoReader::Fail(const ProtoMetaType& meta, const uint8_t* at, const std::string& text) {
  error_ = fmt::format("{} at byte {}: {}", meta.name, at - begin_, text);
  return false;
}

bool ProtoReader::LongVarint(const ProtoMetaType& meta, const uint8_t*& p, const uint8_t* end, uint64_t& value) {
  const uint8_t* start = p;
  uint64_t v = 0;
  for (int shift = 0; shift < 70; shift += 7) {
    if (p == end) return Fail(meta, start, "truncated varint");
    uint8_t b = *p++;
    v |= uint64_t(b & 0x7F) << shift;
    if (b < 0x80) {
      value = v;
      return true;
    }
  }
  return Fail(meta, start, "varint longer than 10 bytes");
}

bool ProtoReader::BadTag(const ProtoMetaType& meta, const uint8_t* start, uint64_t tag) {
  if (tag > 0xFFFFFFFFu) return Fail(meta, start, "tag out of range");
  if ((tag >> 3) == 0) return Fail(meta, start, "field number 0");
  return Fail(meta, start, fmt::format("invalid wire type {} (field {})", tag & 7, tag >> 3));
}

bool ProtoReader::PastTheEnd(const ProtoMetaType& meta, const uint8_t* start, uint64_t length, ptrdiff_t left) {
  return Fail(meta, start, fmt::format("length {} runs past the end ({} bytes left)", length, left));
}

bool ProtoReader::WrongWireType(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f, int wt) {
  return Fail(meta, at,
              fmt::format("wrong wire type {} ({}) for field {} ({}), which is {}", wt, WireTypeName(wt), f.number, f.name,
                          WireTypeName(f.wireType)));
}

bool ProtoReader::TooDeep(const ProtoMetaType& meta, const uint8_t* at) {
  return Fail(meta, at, fmt::format("messages nested deeper than {}", kMaxDepth));
}

bool ProtoReader::Unknown(const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* fieldStart, uint32_t number, int wt,
                          const uint8_t*& p, const uint8_t* end, int depth) {
  if (wt == kEndGroup) return Fail(meta, fieldStart, fmt::format("end-group tag of field {} without a start-group", number));
  if (!Skip(meta, number, wt, p, end, depth)) return false;
  target.UnknownFields().insert(target.UnknownFields().end(), fieldStart, p);
  return true;
}

bool ProtoReader::Skip(const ProtoMetaType& meta, uint32_t number, int wt, const uint8_t*& p, const uint8_t* end, int depth) {
  const uint8_t* start = p;
  switch (wt) {
    case kVarint: {
      uint64_t v;
      return Varint(meta, p, end, v);
    }
    case kFixed64:
      if (end - p < 8) return Fail(meta, start, "truncated fixed64");
      p += 8;
      return true;
    case kFixed32:
      if (end - p < 4) return Fail(meta, start, "truncated fixed32");
      p += 4;
      return true;
    case kLengthDelimited: {
      size_t length = 0;
      if (!Length(meta, p, end, length)) return false;
      p += length;
      return true;
    }
    case kStartGroup:
      if (depth + 1 >= kMaxDepth) return Fail(meta, start, fmt::format("groups nested deeper than {}", kMaxDepth));
      for (;;) {
        if (p == end) return Fail(meta, start, fmt::format("group of field {} has no end", number));
        uint32_t inner;
        int innerWt;
        if (!Tag(meta, p, end, inner, innerWt)) return false;
        if (innerWt == kEndGroup) {
          if (inner != number) return Fail(meta, start, fmt::format("group of field {} ends as field {}", number, inner));
          return true;
        }
        if (!Skip(meta, inner, innerWt, p, end, depth + 1)) return false;
      }
    default:
      return Fail(meta, start, fmt::format("invalid wire type {} (field {})", wt, number));
  }
}

// ---- objects ----

ProtoReader::MessageStash* ProtoReader::StashOf(const std::type_info& type) {
  for (int i = 0; i < stashCount_; ++i) {
    if (stashes_[i].type == &type) return &stashes_[i];
  }
  if (stashCount_ == kStashes || !model.findPool) return nullptr;
  IProtoPool* pool = model.findPool(type);
  if (!pool) return nullptr;
  MessageStash& s = stashes_[stashCount_++];
  s.type = &type;
  s.pool = pool;
  return &s;
}

void ProtoReader::Refill(MessageStash& s) {
  MessagePtr* items = s.items.At(0);
  std::uninitialized_value_construct_n(items, s.batch);
  s.count = s.pool->TakeIdle(items, s.batch);
  std::destroy(items + s.count, items + s.batch);
  s.next = 0;
  s.batch = std::min(s.batch * 2, kBatch);
}

void ProtoReader::ReturnRest(MessageStash& s) {
  if (s.next == s.count) return;
  MessagePtr* items = s.items.At(0);
  s.pool->ReturnUnused(items + s.next, s.count - s.next);
  std::destroy(items + s.next, items + s.count);
  s.next = s.count;
}

MessagePtr ProtoReader::NewMessageSlow(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f) {
  const std::type_info& type = *f.messageType;
  MessagePtr m;
  if (MessageStash* s = StashOf(type)) {
    if (s->next == s->count) Refill(*s);
    MessagePtr* slot = s->items.At(s->next++);
    m = std::move(*slot);
    std::destroy_at(slot);
  } else if (model.createObject) {
    m = model.createObject(type);
  }
  if (!m || typeid(*m) != type) [[unlikely]] return NoObject(meta, at, f);
  return m;
}

MessagePtr ProtoReader::NoObject(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f) {
  Fail(meta, at, fmt::format("no object can be made for {}", f.meta->name));
  return nullptr;
}

void ProtoReader::RefillBuffers(int size) {
  BufferStash& s = buffers_;
  if (size == s.size) {
    s.batch = std::min(s.batch * 2, kBatch);
  } else {
    ReturnRestOfBuffers();
    s.size = size;
    s.batch = 1;
  }
  CustomDataStruct::Bytes* items = s.items.At(0);
  std::uninitialized_value_construct_n(items, s.batch);
  s.count = model.takeBuffers(size, items, s.batch);
  std::destroy(items + s.count, items + s.batch);
  s.next = 0;
}

void ProtoReader::ReturnRestOfBuffers() {
  BufferStash& s = buffers_;
  if (s.next == s.count) return;
  CustomDataStruct::Bytes* items = s.items.At(0);
  if (model.returnBuffers) model.returnBuffers(items + s.next, s.count - s.next);
  std::destroy(items + s.next, items + s.count);
  s.next = s.count;
}

CustomDataStruct::Bytes ProtoReader::NewBytes(const uint8_t* p, size_t length) {
  if (length == 0) return EmptyBytes();
  CustomDataStruct::Bytes bytes;
  if (model.takeBuffers) {
    BufferStash& s = buffers_;
    if (int(length) != s.size || s.next == s.count) RefillBuffers(int(length));
    CustomDataStruct::Bytes* slot = s.items.At(s.next++);
    bytes = std::move(*slot);
    std::destroy_at(slot);
  } else {
    bytes = model.getBuffer(int(length));
  }
  std::memcpy(bytes->Data(), p, length);
  return bytes;
}

}  // namespace protocodec
