#pragma once
// Reads and writes one message type's fields by field number, so that the serializer
// needs no reflection. A field number the type does not have, or a target of another
// type, is ignored by the setters and gives an empty box (or 0, nothing, an empty list)
// from the getters.
//
// SetValue and GetValue carry any value in a box; the typed forms below are the same
// fields without the box, the path the serializer takes for every field. Their defaults
// go through the box, so an accessor needs only the first two.

#include <cstdint>
#include <span>

#include "net/buffers/ByteArray.h"
#include "net/proto/ProtoMessage.h"
#include "net/proto/ValueObject.h"

namespace net::proto {

struct ProtoMetaType;
namespace codec {
class ProtoReader;
}

class IProtoAccessor {
 public:
  virtual ~IProtoAccessor() = default;
  virtual void SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const = 0;
  virtual ValueObject GetValue(const ProtoMessage& target, int fieldNumber) const = 0;

  virtual void SetInt(ProtoMessage& target, int fieldNumber, int64_t value) const {
    SetValue(target, ValueObject::Get(value), fieldNumber);
  }
  virtual void SetBytes(ProtoMessage& target, int fieldNumber, CustomDataStruct::Bytes value) const {
    SetValue(target, value ? ValueObject::Get(std::move(value)) : ValueObject(), fieldNumber);
  }
  // Sets a message field or appends to a repeated one.
  virtual void SetMessage(ProtoMessage& target, int fieldNumber, MessagePtr value) const {
    SetValue(target, ValueObject::Get(std::move(value)), fieldNumber);
  }
  virtual int64_t GetInt(const ProtoMessage& target, int fieldNumber) const {
    int64_t v = 0;
    GetValue(target, fieldNumber).ToInt64(v);
    return v;
  }
  virtual const CustomDataStruct::ByteArray* GetBytes(const ProtoMessage& target, int fieldNumber) const {
    ValueObject v = GetValue(target, fieldNumber);
    return v.Is<CustomDataStruct::Bytes>() ? v.Value<CustomDataStruct::Bytes>().get() : nullptr;
  }
  virtual ProtoMessage* GetMessage(const ProtoMessage& target, int fieldNumber) const {
    return GetValue(target, fieldNumber).Message();
  }
  virtual std::span<const MessagePtr> GetList(const ProtoMessage& target, int fieldNumber) const {
    ValueObject v = GetValue(target, fieldNumber);
    return v.Is<ValueObject::List>() ? v.Value<ValueObject::List>() : std::span<const MessagePtr>();
  }

  // Optionally, the encoding of all known fields at once (in field-number order), as
  // written code for one type is faster than a walk over its fields. `meta` is the type's
  // entry in the serializer's model; the target is of the accessor's type.
  virtual bool EncodesWhole() const { return false; }
  virtual size_t MeasureFields(const ProtoMetaType& /*meta*/, const ProtoMessage& /*target*/) const { return 0; }
  virtual uint8_t* WriteFields(const ProtoMetaType& /*meta*/, const ProtoMessage& /*target*/, uint8_t* out) const { return out; }

  // Likewise the decoding of all fields of one message from [p, end) into the target (of
  // the accessor's type), unknown fields kept; false with the reader's error set.
  virtual bool DecodesWhole() const { return false; }
  virtual bool DecodeFields(codec::ProtoReader& /*reader*/, const ProtoMetaType& /*meta*/, ProtoMessage& /*target*/,
                            const uint8_t* /*p*/, const uint8_t* /*end*/, int /*depth*/) const {
    return false;
  }
};

}  // namespace net::proto
