#pragma once
// The pools of the battle messages: one class per message, all made from one template over
// the message's field table (BattleFields.h). Recycling runs top-down: a frame returns its
// slots, a slot its command-with-frame entries, each of those its command, and a command
// returns its payload to the buffer pool; then each object is cleared (every field back to
// its default) and queued. Only the command pool copies (DeepCopy).
//
// While the four pools are the registered pools of their types, a tree of battle messages
// goes back as one typed walk (no lookup or virtual call per object), with the same order,
// counts and limits as the object-by-object route it replaces.

#include "engine/reflect/Script.h"
#include "net/proto/BattleMessages.h"
#include "net/proto/ProtoPoolBase.h"

namespace net::proto {

template <class M>
class BattlePool final : public ProtoPoolBase<M> {
  SCRIPT_CLASS(BattlePool)  // each message's pool is bound under its own name (ProtoBindings.cpp)

 public:
  BattlePool();
  void RecycleInto(MessagePtr data, RecycleBatch& batch) override;
  // The command pool: a command from the factory with the same numbers and a pooled copy
  // of the payload; anything else throws std::invalid_argument naming "data". The others:
  // NotImplementedError.
  MessagePtr DeepCopy(const ProtoMessage& data) override;
  MessagePtr DeepCopy(const M& data) override;

 protected:
  void RecycleChildren(M& data, RecycleBatch& batch) override;
  void ClearNetData(M& data) override;
};

using NtfBattleFrameDataPool = BattlePool<battle::ntf_battle_frame_data>;
using OneSlotPool = BattlePool<battle::ntf_battle_frame_data::one_slot>;
using CmdWithFramePool = BattlePool<battle::ntf_battle_frame_data::cmd_with_frame>;
using OneCmdPool = BattlePool<battle::one_cmd>;

// Made in BattlePools.cpp.
extern template class BattlePool<battle::ntf_battle_frame_data>;
extern template class BattlePool<battle::ntf_battle_frame_data::one_slot>;
extern template class BattlePool<battle::ntf_battle_frame_data::cmd_with_frame>;
extern template class BattlePool<battle::one_cmd>;

}  // namespace net::proto
