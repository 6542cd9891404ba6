#pragma once
// The field accessors of the four battle messages. SetValue on a repeated field appends
// the message; a message or byte field is replaced.

#include "net/proto/IProtoAccessor.h"

class NtfBattleFrameDataDecorator : public IProtoAccessor {
 public:
  void SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const override;
  ValueObject GetValue(const ProtoMessage& target, int fieldNumber) const override;
};

class OneSlotDecorator : public IProtoAccessor {
 public:
  void SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const override;
  ValueObject GetValue(const ProtoMessage& target, int fieldNumber) const override;
};

class CmdWithFrameDecorator : public IProtoAccessor {
 public:
  void SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const override;
  ValueObject GetValue(const ProtoMessage& target, int fieldNumber) const override;
};

class OneCmdDecorator : public IProtoAccessor {
 public:
  void SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const override;
  ValueObject GetValue(const ProtoMessage& target, int fieldNumber) const override;
};
