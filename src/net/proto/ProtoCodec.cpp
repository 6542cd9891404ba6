/*
 * Encodes and decodes messages by walking the field table of their type, or hands a message over
 * to an accessor that handles it whole. Decoding goes through DecodeMessage at each level, so both
 * kinds of accessor can be mixed in one tree. Encoding takes two passes over an unchanged message:
 * Measure works out the sizes from the innermost messages outwards and stores them in cachedSize,
 * and Write uses them as length prefixes. Fields the type does not know are added after the known
 * ones.
 */
#include "net/proto/ProtoCodec.h"

#include <fmt/format.h>

#include <cstring>

#include "net/proto/ProtoReader.h"
#include "net/proto/ProtoWire.h"

namespace net::proto {

namespace codec {

namespace {

// The decoding of a message field by field through its accessor, for accessors that do
// not decode whole messages.
bool DecodeEachField(ProtoReader& r, const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* p, const uint8_t* end,
                     int depth) {
  while (p < end) {
    // Kept from before the tag, so that an unknown field can be handled with its tag and an error
    // can point at the field's start.
    const uint8_t* fieldStart = p;
    Read tag = r.Tag(meta, p, end);
    if (!tag.next) return false;
    p = tag.next;
    // A tag is the field number shifted left by three, with the wire type in the low three bits:
    // 26 gives number 3 and wire type 2.
    const ProtoField* f = meta.Find(uint32_t(tag.value >> 3));
    // A known number with an unexpected wire type is treated like an unknown field, so its bytes
    // are not read as the wrong kind.
    if (!f || int(tag.value & 7) != f->wireType) {
      p = r.OtherField(meta, target, fieldStart, tag.value, p, end, depth);
      if (!p) return false;
      continue;
    }
    if (f->wireType == kVarint) {
      Read v = r.Varint(meta, p, end);
      if (!v.next) return false;
      p = v.next;
      // Out-of-range values keep their low 32 bits, as every protocol-buffer reader does.
      int64_t value = f->kind == ProtoFieldKind::Int32 ? int64_t(int32_t(uint32_t(v.value))) : int64_t(uint32_t(v.value));
      // For a varint with all 64 bits set, an Int32 field gets -1 and a UInt32 field gets
      // 4294967295.
      meta.accessor->SetInt(target, f->number, value);
      continue;
    }
    // Every kind left at this point starts with a length: bytes, a message, or one element of a
    // repeated field.
    Read length = r.Length(meta, p, end);
    if (!length.next) return false;
    p = length.next;
    const uint8_t* subEnd = p + length.value;
    if (f->kind == ProtoFieldKind::Bytes) {
      meta.accessor->SetBytes(target, f->number, r.NewBytes(p, size_t(length.value)));
      p = subEnd;
      continue;
    }
    // The root is at depth 0, so the deepest message allowed is at kMaxDepth - 1. This bounds the
    // recursion whatever the input says.
    if (depth + 1 >= kMaxDepth) return r.TooDeep(meta, fieldStart);
    if (f->kind == ProtoFieldKind::Message) {
      // A message field seen twice merges into the first, as the standard encoding says.
      if (ProtoMessage* existing = meta.accessor->GetMessage(target, f->number)) {
        if (!DecodeMessage(r, *f->meta, *existing, p, subEnd, depth + 1)) return false;
        p = subEnd;
        continue;
      }
    }
    // Reached for the first occurrence of a message field and for each element of a repeated one,
    // which always gets a new object.
    MessagePtr child = r.NewMessage(meta, fieldStart, *f);
    if (!child) return false;
    // Attached before it is filled: on failure the caller's recycle of the root returns it.
    MessagePtr keep = child;
    // The accessor takes over child, and keep is the second reference through which the object is
    // then filled.
    meta.accessor->SetMessage(target, f->number, std::move(child));
    if (!DecodeMessage(r, *f->meta, *keep, p, subEnd, depth + 1)) {
      // A count of 1 means the accessor ignored the child, so recycling the root would not reach
      // it and it has to go back from here.
      if (keep.use_count() == 1 && r.model.recycleObject) r.model.recycleObject(std::move(keep));  // not taken
      return false;
    }
    p = subEnd;
  }
  return true;
}

using wire::VarintSize;
using wire::WriteVarint;

// The tag bytes are already encoded in the field table, so writing one is a plain copy.
uint8_t* WriteTag(const ProtoField& f, uint8_t* out) {
  std::memcpy(out, f.tag, size_t(f.tagSize));
  return out + f.tagSize;
}

// int32 values are sign-extended to 64 bits: a negative one takes ten bytes.
uint64_t WireInt(const ProtoField& f, int64_t v) {
  // Going through uint32_t keeps an unsigned value to 32 bits: one held as -1 becomes 4294967295
  // and takes five bytes.
  return f.kind == ProtoFieldKind::Int32 ? uint64_t(int64_t(int32_t(v))) : uint64_t(uint32_t(v));
}

}  // namespace

namespace {
// Declared ahead because Write and WriteEachField call each other for nested messages.
uint8_t* WriteEachField(const ProtoMetaType& meta, const ProtoMessage& message, uint8_t* out);
}  // namespace

bool Decode(const ProtoTypeModel& model, const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* data, size_t size,
            std::string& error) {
  ProtoReader reader(model, data, size, error);
  return DecodeMessage(reader, meta, target, data, data + size, 0);
}

bool DecodeMessage(ProtoReader& reader, const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* p, const uint8_t* end,
                   int depth) {
  // The accessor is used without a check, so each type reachable from the root must have had one
  // set in the model.
  const IProtoAccessor& a = *meta.accessor;
  if (a.DecodesWhole()) return a.DecodeFields(reader, meta, target, p, end, depth);
  return DecodeEachField(reader, meta, target, p, end, depth);
}

size_t Measure(const ProtoMetaType& meta, const ProtoMessage& message) {
  const IProtoAccessor& a = *meta.accessor;
  if (a.EncodesWhole()) {
    // MeasureFields covers the known fields only; the kept unknown bytes are added here, just as
    // Write appends them itself.
    size_t whole = a.MeasureFields(meta, message) + message.UnknownFields().size();
    message.cachedSize = int(whole);
    return whole;
  }
  size_t size = 0;
  for (const ProtoField& f : meta.fields) {
    switch (f.kind) {
      case ProtoFieldKind::Int32:
      case ProtoFieldKind::UInt32:
        // Zero is the default and is left out altogether. A value of 300 with a one-byte tag
        // counts 1 + 2 = 3 bytes.
        if (uint64_t w = WireInt(f, a.GetInt(message, f.number))) size += size_t(f.tagSize) + VarintSize(w);
        break;
      case ProtoFieldKind::Bytes:
        // Null means the field is absent, while an empty array still counts its tag and a length
        // of 0.
        if (const auto* b = a.GetBytes(message, f.number)) {
          size += size_t(f.tagSize) + VarintSize(uint64_t(b->Length())) + size_t(b->Length());
        }
        break;
      case ProtoFieldKind::Message:
        if (const ProtoMessage* child = a.GetMessage(message, f.number)) {
          // The child comes first because the size of its length prefix depends on it: 200 bytes
          // need a two-byte prefix, so with a one-byte tag the field takes 203.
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
  // Set even though the message is const; the parent's Write reads it in place of measuring the
  // child again.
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
  // The test avoids a memcpy from a possibly null data pointer, which is undefined even for zero
  // bytes.
  if (!unknown.empty()) std::memcpy(out, unknown.data(), unknown.size());
  return out + unknown.size();
}

namespace {

// Every condition here must match the one in Measure. A field written but not counted would make
// the length prefixes wrong and could run past the room Serialize checked.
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
          // An empty array may have no data to point to, so the copy is skipped; its tag and zero
          // length are already written.
          if (n > 0) std::memcpy(out, b->Data(), size_t(n));
          out += n;
        }
        break;
      case ProtoFieldKind::Message:
        if (const ProtoMessage* child = a.GetMessage(message, f.number)) {
          // The length stands before the child's bytes, so it has to come from the measuring pass.
          out = WriteVarint(uint64_t(child->cachedSize), WriteTag(f, out));
          out = Write(*f.meta, *child, out);
        }
        break;
      case ProtoFieldKind::RepeatedMessage:
        // An empty list writes nothing. Elements are dereferenced directly, here and in Measure,
        // so a list must not hold null.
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

}  // namespace codec

}  // namespace net::proto
