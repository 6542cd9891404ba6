#pragma once
// The field accessors of the four battle messages. SetValue on a repeated field appends
// the message; a message or byte field is replaced. Each also encodes and decodes its
// message whole (BattleWire.cpp), the path the serializer takes.

#include "engine/reflect/Script.h"
#include "net/proto/IProtoAccessor.h"

class NtfBattleFrameDataDecorator : public IProtoAccessor {
  SCRIPT_CLASS(NtfBattleFrameDataDecorator)

 public:
  NtfBattleFrameDataDecorator();
  void SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const override;
  ValueObject GetValue(const ProtoMessage& target, int fieldNumber) const override;
  bool EncodesWhole() const override { return true; }
  size_t MeasureFields(const ProtoMetaType& meta, const ProtoMessage& target) const override;
  uint8_t* WriteFields(const ProtoMetaType& meta, const ProtoMessage& target, uint8_t* out) const override;
  bool DecodesWhole() const override { return true; }
  bool DecodeFields(protocodec::ProtoReader& reader, const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* p,
                    const uint8_t* end, int depth) const override;
  void SetInt(ProtoMessage& target, int fieldNumber, int64_t value) const override;
  void SetMessage(ProtoMessage& target, int fieldNumber, MessagePtr value) const override;
  int64_t GetInt(const ProtoMessage& target, int fieldNumber) const override;
  std::span<const MessagePtr> GetList(const ProtoMessage& target, int fieldNumber) const override;
};

class OneSlotDecorator : public IProtoAccessor {
  SCRIPT_CLASS(OneSlotDecorator)

 public:
  OneSlotDecorator();
  void SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const override;
  ValueObject GetValue(const ProtoMessage& target, int fieldNumber) const override;
  bool EncodesWhole() const override { return true; }
  size_t MeasureFields(const ProtoMetaType& meta, const ProtoMessage& target) const override;
  uint8_t* WriteFields(const ProtoMetaType& meta, const ProtoMessage& target, uint8_t* out) const override;
  bool DecodesWhole() const override { return true; }
  bool DecodeFields(protocodec::ProtoReader& reader, const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* p,
                    const uint8_t* end, int depth) const override;
  void SetInt(ProtoMessage& target, int fieldNumber, int64_t value) const override;
  void SetMessage(ProtoMessage& target, int fieldNumber, MessagePtr value) const override;
  int64_t GetInt(const ProtoMessage& target, int fieldNumber) const override;
  std::span<const MessagePtr> GetList(const ProtoMessage& target, int fieldNumber) const override;
};

class CmdWithFrameDecorator : public IProtoAccessor {
  SCRIPT_CLASS(CmdWithFrameDecorator)

 public:
  CmdWithFrameDecorator();
  void SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const override;
  ValueObject GetValue(const ProtoMessage& target, int fieldNumber) const override;
  bool EncodesWhole() const override { return true; }
  size_t MeasureFields(const ProtoMetaType& meta, const ProtoMessage& target) const override;
  uint8_t* WriteFields(const ProtoMetaType& meta, const ProtoMessage& target, uint8_t* out) const override;
  bool DecodesWhole() const override { return true; }
  bool DecodeFields(protocodec::ProtoReader& reader, const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* p,
                    const uint8_t* end, int depth) const override;
  void SetInt(ProtoMessage& target, int fieldNumber, int64_t value) const override;
  void SetMessage(ProtoMessage& target, int fieldNumber, MessagePtr value) const override;
  int64_t GetInt(const ProtoMessage& target, int fieldNumber) const override;
  ProtoMessage* GetMessage(const ProtoMessage& target, int fieldNumber) const override;
};

class OneCmdDecorator : public IProtoAccessor {
  SCRIPT_CLASS(OneCmdDecorator)

 public:
  OneCmdDecorator();
  void SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const override;
  ValueObject GetValue(const ProtoMessage& target, int fieldNumber) const override;
  bool EncodesWhole() const override { return true; }
  size_t MeasureFields(const ProtoMetaType& meta, const ProtoMessage& target) const override;
  uint8_t* WriteFields(const ProtoMetaType& meta, const ProtoMessage& target, uint8_t* out) const override;
  bool DecodesWhole() const override { return true; }
  bool DecodeFields(protocodec::ProtoReader& reader, const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* p,
                    const uint8_t* end, int depth) const override;
  void SetInt(ProtoMessage& target, int fieldNumber, int64_t value) const override;
  void SetBytes(ProtoMessage& target, int fieldNumber, CustomDataStruct::Bytes value) const override;
  int64_t GetInt(const ProtoMessage& target, int fieldNumber) const override;
  const CustomDataStruct::ByteArray* GetBytes(const ProtoMessage& target, int fieldNumber) const override;
};
