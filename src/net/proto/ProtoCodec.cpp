#include "net/proto/ProtoCodec.h"

#include <fmt/format.h>

#include <cstring>

#include "net/proto/ProtoWire.h"

namespace protocodec {

namespace {

using CustomDataStruct::Bytes;

constexpr int kVarint = 0, kFixed64 = 1, kLengthDelimited = 2, kStartGroup = 3, kEndGroup = 4, kFixed32 = 5;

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

class Decoder {
 public:
  Decoder(const ProtoTypeModel& model, const uint8_t* begin, std::string& error) : model_(model), begin_(begin), error_(error) {}

  bool Message(const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* p, const uint8_t* end, int depth) {
    while (p < end) {
      const uint8_t* fieldStart = p;
      uint32_t number;
      int wt;
      if (!ReadTag(meta, p, end, number, wt)) return false;
      const ProtoField* f = meta.Find(number);
      if (!f) {
        if (wt == kEndGroup) return Fail(meta, fieldStart, fmt::format("end-group tag of field {} without a start-group", number));
        if (!Skip(meta, number, wt, p, end, depth)) return false;
        target.UnknownFields().insert(target.UnknownFields().end(), fieldStart, p);
        continue;
      }
      if (wt != f->wireType) [[unlikely]] return WrongWireType(meta, fieldStart, *f, wt);
      if (f->wireType == kVarint) {
        uint64_t v;
        if (!ReadVarint(meta, p, end, v)) return false;
        // Out-of-range values keep their low 32 bits, as every protocol-buffer reader does.
        int64_t value = f->kind == ProtoFieldKind::Int32 ? int64_t(int32_t(uint32_t(v))) : int64_t(uint32_t(v));
        meta.accessor->SetInt(target, f->number, value);
        continue;
      }
      size_t length = 0;
      if (!ReadLength(meta, p, end, length)) return false;
      if (f->kind == ProtoFieldKind::Bytes) {
        Bytes bytes = length > 0 ? model_.getBuffer(int(length)) : CustomDataStruct::NewBytes(0);
        if (length > 0) std::memcpy(bytes->Data(), p, length);
        p += length;
        meta.accessor->SetBytes(target, f->number, std::move(bytes));
        continue;
      }
      if (depth + 1 >= kMaxDepth) return Fail(meta, fieldStart, fmt::format("messages nested deeper than {}", kMaxDepth));
      const uint8_t* subEnd = p + length;
      if (f->kind == ProtoFieldKind::Message) {
        // A message field seen twice merges into the first, as the standard encoding says.
        if (ProtoMessage* existing = meta.accessor->GetMessage(target, f->number)) {
          if (!Message(*f->meta, *existing, p, subEnd, depth + 1)) return false;
          p = subEnd;
          continue;
        }
      }
      MessagePtr child = model_.createObject(*f->messageType);
      if (!child) return Fail(meta, fieldStart, fmt::format("no object can be made for {}", f->meta->name));
      if (!Message(*f->meta, *child, p, subEnd, depth + 1)) {
        model_.recycleObject(std::move(child));
        return false;
      }
      p = subEnd;
      meta.accessor->SetMessage(target, f->number, std::move(child));
    }
    return true;
  }

 private:
  [[gnu::cold, gnu::noinline]] bool Fail(const ProtoMetaType& meta, const uint8_t* at, const std::string& text) {
    error_ = fmt::format("{} at byte {}: {}", meta.name, at - begin_, text);
    return false;
  }

  bool ReadVarint(const ProtoMetaType& meta, const uint8_t*& p, const uint8_t* end, uint64_t& value) {
    // Most values fit one byte.
    if (p < end && *p < 0x80) [[likely]] {
      value = *p++;
      return true;
    }
    return ReadLongVarint(meta, p, end, value);
  }

  [[gnu::noinline]] bool ReadLongVarint(const ProtoMetaType& meta, const uint8_t*& p, const uint8_t* end, uint64_t& value) {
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

  bool ReadTag(const ProtoMetaType& meta, const uint8_t*& p, const uint8_t* end, uint32_t& number, int& wt) {
    const uint8_t* start = p;
    uint64_t tag;
    if (!ReadVarint(meta, p, end, tag)) return false;
    number = uint32_t(tag >> 3);
    wt = int(tag & 7);
    if (tag > 0xFFFFFFFFu || number == 0 || wt > kFixed32) [[unlikely]] return BadTag(meta, start, tag);
    return true;
  }

  [[gnu::cold, gnu::noinline]] bool WrongWireType(const ProtoMetaType& meta, const uint8_t* at, const ProtoField& f, int wt) {
    return Fail(meta, at,
                fmt::format("wrong wire type {} ({}) for field {} ({}), which is {}", wt, WireTypeName(wt), f.number, f.name,
                            WireTypeName(f.wireType)));
  }

  [[gnu::cold, gnu::noinline]] bool BadTag(const ProtoMetaType& meta, const uint8_t* start, uint64_t tag) {
    if (tag > 0xFFFFFFFFu) return Fail(meta, start, "tag out of range");
    if ((tag >> 3) == 0) return Fail(meta, start, "field number 0");
    return Fail(meta, start, fmt::format("invalid wire type {} (field {})", tag & 7, tag >> 3));
  }

  bool ReadLength(const ProtoMetaType& meta, const uint8_t*& p, const uint8_t* end, size_t& length) {
    const uint8_t* start = p;
    uint64_t v;
    if (!ReadVarint(meta, p, end, v)) return false;
    if (v > uint64_t(end - p)) {
      return Fail(meta, start, fmt::format("length {} runs past the end ({} bytes left)", v, end - p));
    }
    length = size_t(v);
    return true;
  }

  // Moves past the value of an unknown field (its tag already read).
  bool Skip(const ProtoMetaType& meta, uint32_t number, int wt, const uint8_t*& p, const uint8_t* end, int depth) {
    const uint8_t* start = p;
    switch (wt) {
      case kVarint: {
        uint64_t v;
        return ReadVarint(meta, p, end, v);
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
        if (!ReadLength(meta, p, end, length)) return false;
        p += length;
        return true;
      }
      case kStartGroup:
        if (depth + 1 >= kMaxDepth) return Fail(meta, start, fmt::format("groups nested deeper than {}", kMaxDepth));
        for (;;) {
          if (p == end) return Fail(meta, start, fmt::format("group of field {} has no end", number));
          uint32_t inner;
          int innerWt;
          if (!ReadTag(meta, p, end, inner, innerWt)) return false;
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

  const ProtoTypeModel& model_;
  const uint8_t* begin_;
  std::string& error_;
};

using protowire::VarintSize;
using protowire::WriteVarint;

uint8_t* WriteTag(const ProtoField& f, uint8_t* out) {
  std::memcpy(out, f.tag, size_t(f.tagSize));
  return out + f.tagSize;
}

// int32 values are sign-extended to 64 bits: a negative one takes ten bytes.
uint64_t WireInt(const ProtoField& f, int64_t v) {
  return f.kind == ProtoFieldKind::Int32 ? uint64_t(int64_t(int32_t(v))) : uint64_t(uint32_t(v));
}

}  // namespace

namespace {
uint8_t* WriteEachField(const ProtoMetaType& meta, const ProtoMessage& message, uint8_t* out);
}  // namespace

bool Decode(const ProtoTypeModel& model, const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* data, size_t size,
            std::string& error) {
  Decoder decoder(model, data, error);
  return decoder.Message(meta, target, data, data + size, 0);
}

size_t Measure(const ProtoMetaType& meta, const ProtoMessage& message) {
  const IProtoAccessor& a = *meta.accessor;
  if (a.EncodesWhole()) {
    size_t whole = a.MeasureFields(meta, message) + message.UnknownFields().size();
    message.cachedSize = int(whole);
    return whole;
  }
  size_t size = 0;
  for (const ProtoField& f : meta.fields) {
    switch (f.kind) {
      case ProtoFieldKind::Int32:
      case ProtoFieldKind::UInt32:
        if (uint64_t w = WireInt(f, a.GetInt(message, f.number))) size += size_t(f.tagSize) + VarintSize(w);
        break;
      case ProtoFieldKind::Bytes:
        if (const auto* b = a.GetBytes(message, f.number)) {
          size += size_t(f.tagSize) + VarintSize(uint64_t(b->Length())) + size_t(b->Length());
        }
        break;
      case ProtoFieldKind::Message:
        if (const ProtoMessage* child = a.GetMessage(message, f.number)) {
          size_t n = Measure(*f.meta, *child);
          size += size_t(f.tagSize) + VarintSize(n) + n;
        }
        break;
      case ProtoFieldKind::RepeatedMessage:
        for (const MessagePtr& child : a.GetList(message, f.number)) {
          size_t n = Measure(*f.meta, *child);
          size += size_t(f.tagSize) + VarintSize(n) + n;
        }
        break;
    }
  }
  size += message.UnknownFields().size();
  message.cachedSize = int(size);
  return size;
}

uint8_t* Write(const ProtoMetaType& meta, const ProtoMessage& message, uint8_t* out) {
  const IProtoAccessor& a = *meta.accessor;
  if (a.EncodesWhole()) {
    out = a.WriteFields(meta, message, out);
  } else {
    out = WriteEachField(meta, message, out);
  }
  const auto& unknown = message.UnknownFields();
  if (!unknown.empty()) std::memcpy(out, unknown.data(), unknown.size());
  return out + unknown.size();
}

namespace {

uint8_t* WriteEachField(const ProtoMetaType& meta, const ProtoMessage& message, uint8_t* out) {
  const IProtoAccessor& a = *meta.accessor;
  for (const ProtoField& f : meta.fields) {
    switch (f.kind) {
      case ProtoFieldKind::Int32:
      case ProtoFieldKind::UInt32:
        if (uint64_t w = WireInt(f, a.GetInt(message, f.number))) out = WriteVarint(w, WriteTag(f, out));
        break;
      case ProtoFieldKind::Bytes:
        if (const auto* b = a.GetBytes(message, f.number)) {
          int n = b->Length();
          out = WriteVarint(uint64_t(n), WriteTag(f, out));
          if (n > 0) std::memcpy(out, b->Data(), size_t(n));
          out += n;
        }
        break;
      case ProtoFieldKind::Message:
        if (const ProtoMessage* child = a.GetMessage(message, f.number)) {
          out = WriteVarint(uint64_t(child->cachedSize), WriteTag(f, out));
          out = Write(*f.meta, *child, out);
        }
        break;
      case ProtoFieldKind::RepeatedMessage:
        for (const MessagePtr& child : a.GetList(message, f.number)) {
          out = WriteVarint(uint64_t(child->cachedSize), WriteTag(f, out));
          out = Write(*f.meta, *child, out);
        }
        break;
    }
  }
  return out;
}

}  // namespace

}  // namespace protocodec
