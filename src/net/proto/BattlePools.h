#pragma once
// The pools of the four battle messages. Recycling runs top-down: a frame returns its
// slots, a slot its command-with-frame entries, each of those its command, and a command
// returns its payload to the buffer pool; then each object is cleared and queued.
//
// While the four pools below are the registered pools of their types, a tree of battle
// messages goes back as one typed walk (no lookup or virtual call per object), with the
// same order, counts and limits as the object-by-object route it replaces.

#include "engine/reflect/Script.h"
#include "net/proto/BattleMessages.h"
#include "net/proto/ProtoPoolBase.h"

class NtfBattleFrameDataPool final : public ProtoPoolBase<battle::ntf_battle_frame_data> {
  SCRIPT_CLASS(NtfBattleFrameDataPool)

 public:
  NtfBattleFrameDataPool();
  void RecycleInto(MessagePtr data, RecycleBatch& batch) override;

 protected:
  void RecycleChildren(battle::ntf_battle_frame_data& data, RecycleBatch& batch) override;
  void ClearNetData(battle::ntf_battle_frame_data& data) override;
};

class OneSlotPool final : public ProtoPoolBase<battle::ntf_battle_frame_data::one_slot> {
  SCRIPT_CLASS(OneSlotPool)

 public:
  OneSlotPool();
  void RecycleInto(MessagePtr data, RecycleBatch& batch) override;

 protected:
  void RecycleChildren(battle::ntf_battle_frame_data::one_slot& data, RecycleBatch& batch) override;
  void ClearNetData(battle::ntf_battle_frame_data::one_slot& data) override;
};

class CmdWithFramePool final : public ProtoPoolBase<battle::ntf_battle_frame_data::cmd_with_frame> {
  SCRIPT_CLASS(CmdWithFramePool)

 public:
  CmdWithFramePool();
  void RecycleInto(MessagePtr data, RecycleBatch& batch) override;

 protected:
  void RecycleChildren(battle::ntf_battle_frame_data::cmd_with_frame& data, RecycleBatch& batch) override;
  void ClearNetData(battle::ntf_battle_frame_data::cmd_with_frame& data) override;
};

class OneCmdPool final : public ProtoPoolBase<battle::one_cmd> {
  SCRIPT_CLASS(OneCmdPool)

 public:
  OneCmdPool();
  void RecycleInto(MessagePtr data, RecycleBatch& batch) override;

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

// The four pools, while each is the registered pool of its type.
struct BattlePoolSet {
  NtfBattleFrameDataPool* frame = nullptr;
  OneSlotPool* slot = nullptr;
  CmdWithFramePool* cmdWithFrame = nullptr;
  OneCmdPool* cmd = nullptr;

  // False when any of the four types has no pool or a pool of another kind.
  static bool Registered(BattlePoolSet& out);
};
