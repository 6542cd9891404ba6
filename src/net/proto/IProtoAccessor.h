#pragma once
// Reads and writes one message type's fields by field number, so that the serializer
// needs no reflection. A field number the type does not have, or a target of another
// type, is ignored by SetValue and gives an empty box from GetValue.

#include "net/proto/ProtoMessage.h"
#include "net/proto/ValueObject.h"

class IProtoAccessor {
 public:
  virtual ~IProtoAccessor() = default;
  virtual void SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const = 0;
  virtual ValueObject GetValue(const ProtoMessage& target, int fieldNumber) const = 0;
};
