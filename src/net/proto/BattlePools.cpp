#include "net/proto/BattlePools.h"

#include <stdexcept>
#include <typeinfo>

#include "engine/hotfix/AnyThread.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/proto/ProtoFactory.h"

using battle::ntf_battle_frame_data;
using battle::one_cmd;
using CustomDataStruct::StreamBufferPool;

NtfBattleFrameDataPool::NtfBattleFrameDataPool() { HOTFIX_ANY_THREAD_CTOR(); }
OneSlotPool::OneSlotPool() { HOTFIX_ANY_THREAD_CTOR(); }
CmdWithFramePool::CmdWithFramePool() { HOTFIX_ANY_THREAD_CTOR(); }
OneCmdPool::OneCmdPool() { HOTFIX_ANY_THREAD_CTOR(); }

void NtfBattleFrameDataPool::RecycleChildren(ntf_battle_frame_data& data, RecycleBatch& batch) {
  for (MessagePtr& slot : data.slot_list.Storage()) batch.Recycle(std::move(slot));
}

void NtfBattleFrameDataPool::ClearNetData(ntf_battle_frame_data& data) {
  data.server_curr_frame = 0;
  data.server_from_slot = 0;
  data.server_to_slot = 0;
  data.slot_list.Clear();
  data.time = 0;
  data.is_check_frame = 0;
}

void OneSlotPool::RecycleChildren(ntf_battle_frame_data::one_slot& data, RecycleBatch& batch) {
  for (MessagePtr& cmd : data.cmd_list.Storage()) batch.Recycle(std::move(cmd));
}

void OneSlotPool::ClearNetData(ntf_battle_frame_data::one_slot& data) {
  data.cmd_list.Clear();
  data.slot = 0;
}

void CmdWithFramePool::RecycleChildren(ntf_battle_frame_data::cmd_with_frame& data, RecycleBatch& batch) {
  batch.Recycle(std::move(data.cmd));
}

void CmdWithFramePool::ClearNetData(ntf_battle_frame_data::cmd_with_frame& data) {
  data.server_frame = 0;
  data.cmd.reset();
}

void OneCmdPool::RecycleChildren(one_cmd& data, RecycleBatch& batch) { batch.AddBuffer(std::move(data.cmd_data)); }

void OneCmdPool::ClearNetData(one_cmd& data) {
  data.cmd_id = 0;
  data.UID = 0;
  data.cmd_data.reset();
}

MessagePtr OneCmdPool::DeepCopy(const ProtoMessage& data) {
  HOTFIX_ANY_THREAD(DeepCopy, data);
  if (typeid(data) != typeid(one_cmd)) throw std::invalid_argument("DeepCopy: argument \"data\" must be a battle.one_cmd");
  return DeepCopy(static_cast<const one_cmd&>(data));
}

MessagePtr OneCmdPool::DeepCopy(const one_cmd& data) {
  auto copy = ProtoFactory::Get<one_cmd>();
  if (!copy) copy = std::make_shared<one_cmd>();
  copy->cmd_id = data.cmd_id;
  copy->UID = data.UID;
  copy->cmd_data = StreamBufferPool::DeepCopy(data.cmd_data);
  copy->UnknownFields() = data.UnknownFields();
  return copy;
}
