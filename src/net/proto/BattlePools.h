#pragma once
// The pools of the four battle messages. Recycling runs top-down: a frame returns its
// slots, a slot its command-with-frame entries, each of those its command, and a command
// returns its payload to the buffer pool; then each object is cleared and queued.

#include "engine/reflect/Script.h"
#include "net/proto/BattleMessages.h"
#include "net/proto/ProtoPoolBase.h"

class NtfBattleFrameDataPool : public ProtoPoolBase<battle::ntf_battle_frame_data> {
  SCRIPT_CLASS(NtfBattleFrameDataPool)

 public:
  NtfBattleFrameDataPool();

 protected:
  void RecycleChildren(battle::ntf_battle_frame_data& data, RecycleBatch& batch) override;
  void ClearNetData(battle::ntf_battle_frame_data& data) override;
};

class OneSlotPool : public ProtoPoolBase<battle::ntf_battle_frame_data::one_slot> {
  SCRIPT_CLASS(OneSlotPool)

 public:
  OneSlotPool();

 protected:
  void RecycleChildren(battle::ntf_battle_frame_data::one_slot& data, RecycleBatch& batch) override;
  void ClearNetData(battle::ntf_battle_frame_data::one_slot& data) override;
};

class CmdWithFramePool : public ProtoPoolBase<battle::ntf_battle_frame_data::cmd_with_frame> {
  SCRIPT_CLASS(CmdWithFramePool)

 public:
  CmdWithFramePool();

 protected:
  void RecycleChildren(battle::ntf_battle_frame_data::cmd_with_frame& data, RecycleBatch& batch) override;
  void ClearNetData(battle::ntf_battle_frame_data::cmd_with_frame& data) override;
};

class OneCmdPool : public ProtoPoolBase<battle::one_cmd> {
  SCRIPT_CLASS(OneCmdPool)

 public:
  OneCmdPool();

 public:
  using ProtoPoolBase<battle::one_cmd>::DeepCopy;
  // A command from the factory with the same numbers and a pooled copy of the payload.
  // Anything else throws std::invalid_argument naming "data".
  MessagePtr DeepCopy(const ProtoMessage& data) override;
  MessagePtr DeepCopy(const battle::one_cmd& data) override;

 protected:
  void RecycleChildren(battle::one_cmd& data, RecycleBatch& batch) override;
  void ClearNetData(battle::one_cmd& data) override;
};
