#pragma once
// The field accessors of the battle messages: one class per message, all made from one
// template over the message's field table (BattleFields.h). SetValue on a repeated field
// appends the message; a message or byte field is replaced. Each also encodes and decodes
// its message whole (TableCodec.h), the path the serializer takes.

#include "engine/reflect/Script.h"
#include "net/proto/BattleMessages.h"
#include "net/proto/IProtoAccessor.h"

namespace net::proto {

template <class M>
class BattleAccessor : public IProtoAccessor {
  SCRIPT_CLASS(BattleAccessor)  // each message's accessor is bound under its own name (ProtoBindings.cpp)

 public:
  BattleAccessor();
  void SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const override;
  ValueObject GetValue(const ProtoMessage& target, int fieldNumber) const override;

  void SetInt(ProtoMessage& target, int fieldNumber, int64_t value) const override;
  void SetBytes(ProtoMessage& target, int fieldNumber, CustomDataStruct::Bytes value) const override;
  void SetMessage(ProtoMessage& target, int fieldNumber, MessagePtr value) const override;
  int64_t GetInt(const ProtoMessage& target, int fieldNumber) const override;
  const CustomDataStruct::ByteArray* GetBytes(const ProtoMessage& target, int fieldNumber) const override;
  ProtoMessage* GetMessage(const ProtoMessage& target, int fieldNumber) const override;
  std::span<const MessagePtr> GetList(const ProtoMessage& target, int fieldNumber) const override;

  bool EncodesWhole() const override { return true; }
  size_t MeasureFields(const ProtoMetaType& meta, const ProtoMessage& target) const override;
  uint8_t* WriteFields(const ProtoMetaType& meta, const ProtoMessage& target, uint8_t* out) const override;
  bool DecodesWhole() const override { return true; }
  bool DecodeFields(codec::ProtoReader& reader, const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* p,
                    const uint8_t* end, int depth) const override;
};

using NtfBattleFrameDataDecorator = BattleAccessor<battle::ntf_battle_frame_data>;
using OneSlotDecorator = BattleAccessor<battle::ntf_battle_frame_data::one_slot>;
using CmdWithFrameDecorator = BattleAccessor<battle::ntf_battle_frame_data::cmd_with_frame>;
using OneCmdDecorator = BattleAccessor<battle::one_cmd>;

// Made in BattleDecorators.cpp.
extern template class BattleAccessor<battle::ntf_battle_frame_data>;
extern template class BattleAccessor<battle::ntf_battle_frame_data::one_slot>;
extern template class BattleAccessor<battle::ntf_battle_frame_data::cmd_with_frame>;
extern template class BattleAccessor<battle::one_cmd>;

}  // namespace net::proto
