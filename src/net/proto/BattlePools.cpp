#include "net/proto/BattlePools.h"

#include <stdexcept>
#include <type_traits>
#include <typeinfo>

#include "engine/hotfix/AnyThread.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/proto/ProtoFactory.h"
#include "net/proto/RecycleBatch.h"

using battle::ntf_battle_frame_data;
using battle::one_cmd;
using CustomDataStruct::StreamBufferPool;

NtfBattleFrameDataPool::NtfBattleFrameDataPool() { HOTFIX_ANY_THREAD_CTOR(); }
OneSlotPool::OneSlotPool() { HOTFIX_ANY_THREAD_CTOR(); }
CmdWithFramePool::CmdWithFramePool() { HOTFIX_ANY_THREAD_CTOR(); }
OneCmdPool::OneCmdPool() { HOTFIX_ANY_THREAD_CTOR(); }

namespace {

using cmd_with_frame = ntf_battle_frame_data::cmd_with_frame;
using one_slot = ntf_battle_frame_data::one_slot;

// The fields each pool clears, for its ClearNetData and for the typed walk.
void ClearFrame(ntf_battle_frame_data& data) {
  data.server_curr_frame = 0;
  data.server_from_slot = 0;
  data.server_to_slot = 0;
  data.slot_list.Clear();
  data.time = 0;
  data.is_check_frame = 0;
}
void ClearSlot(one_slot& data) {
  data.cmd_list.Clear();
  data.slot = 0;
}
void ClearCmdWithFrame(cmd_with_frame& data) {
  data.server_frame = 0;
  data.cmd.reset();
}
void ClearCmd(one_cmd& data) {
  data.cmd_id = 0;
  data.UID = 0;
  data.cmd_data.reset();
}

// ---- the typed walk: what RecycleChildren, ClearData and the batch do, object by object,
// written out for the four types ----

// The batch's run of each pool, looked up once per walk.
struct Walk {
  RecycleBatch& batch;
  int frames, slots, cmdWithFrames, cmds;

  Walk(const BattlePoolSet& pools, RecycleBatch& b)
      : batch(b),
        frames(b.RunOf(*pools.frame)),
        slots(b.RunOf(*pools.slot)),
        cmdWithFrames(b.RunOf(*pools.cmdWithFrame)),
        cmds(b.RunOf(*pools.cmd)) {}
  // False when the batch has no room for the four runs (one with other pools in it).
  bool Usable() const { return frames >= 0 && slots >= 0 && cmdWithFrames >= 0 && cmds >= 0; }

  template <class T>
  void Queue(int run, MessagePtr&& m, T& t, void (*clear)(T&)) {
    clear(t);
    ProtoPoolBase<T>::ClearWireState(t);
    batch.AddTo(run, std::move(m));
  }

  void Cmd(MessagePtr&& m) {
    auto& t = static_cast<one_cmd&>(*m);
    batch.AddBuffer(std::move(t.cmd_data));
    Queue(cmds, std::move(m), t, ClearCmd);
  }

  void CmdWithFrame(MessagePtr&& m) {
    auto& t = static_cast<cmd_with_frame&>(*m);
    if (t.cmd) Cmd(std::move(t.cmd));  // a one_cmd: the class is final
    Queue(cmdWithFrames, std::move(m), t, ClearCmdWithFrame);
  }

  // Elements of a list are of its type by construction; anything else (which no path puts
  // there) would take the object-by-object route.
  void Slot(MessagePtr&& m) {
    auto& t = static_cast<one_slot&>(*m);
    for (MessagePtr& c : t.cmd_list.Storage()) {
      if (!c) continue;
      if (typeid(*c) == typeid(cmd_with_frame)) [[likely]] {
        CmdWithFrame(std::move(c));
      } else {
        batch.Recycle(std::move(c));
      }
    }
    Queue(slots, std::move(m), t, ClearSlot);
  }

  void Frame(MessagePtr&& m) {
    auto& t = static_cast<ntf_battle_frame_data&>(*m);
    for (MessagePtr& s : t.slot_list.Storage()) {
      if (!s) continue;
      if (typeid(*s) == typeid(one_slot)) [[likely]] {
        Slot(std::move(s));
      } else {
        batch.Recycle(std::move(s));
      }
    }
    Queue(frames, std::move(m), t, ClearFrame);
  }
};

// The typed walk when `pool` is the registered pool of an object of its type, else false.
template <class T, class Pool>
bool RecycleTyped(Pool* pool, Pool* BattlePoolSet::*member, MessagePtr& data, RecycleBatch& batch,
                  void (Walk::*step)(MessagePtr&&)) {
  if (!data || data->IsIdle() || typeid(*data) != typeid(T)) return false;
  BattlePoolSet pools;
  if (!BattlePoolSet::Registered(pools) || pools.*member != pool) return false;
  Walk walk(pools, batch);
  if (!walk.Usable()) return false;
  (walk.*step)(std::move(data));
  return true;
}

}  // namespace

bool BattlePoolSet::Registered(BattlePoolSet& out) {
  auto find = [](const std::type_info& type, auto*& pool) {
    using Pool = std::remove_pointer_t<std::remove_reference_t<decltype(pool)>>;
    IProtoPool* p = ProtoFactory::FindPool(type);
    if (!p || typeid(*p) != typeid(Pool)) return false;
    pool = static_cast<Pool*>(p);
    return true;
  };
  return find(typeid(ntf_battle_frame_data), out.frame) && find(typeid(one_slot), out.slot) &&
         find(typeid(cmd_with_frame), out.cmdWithFrame) && find(typeid(one_cmd), out.cmd);
}

void NtfBattleFrameDataPool::RecycleInto(MessagePtr data, RecycleBatch& batch) {
  if (!RecycleTyped<ntf_battle_frame_data>(this, &BattlePoolSet::frame, data, batch, &Walk::Frame)) {
    ProtoPoolBase::RecycleInto(std::move(data), batch);
  }
}
void OneSlotPool::RecycleInto(MessagePtr data, RecycleBatch& batch) {
  if (!RecycleTyped<one_slot>(this, &BattlePoolSet::slot, data, batch, &Walk::Slot)) {
    ProtoPoolBase::RecycleInto(std::move(data), batch);
  }
}
void CmdWithFramePool::RecycleInto(MessagePtr data, RecycleBatch& batch) {
  if (!RecycleTyped<cmd_with_frame>(this, &BattlePoolSet::cmdWithFrame, data, batch, &Walk::CmdWithFrame)) {
    ProtoPoolBase::RecycleInto(std::move(data), batch);
  }
}
void OneCmdPool::RecycleInto(MessagePtr data, RecycleBatch& batch) {
  if (!RecycleTyped<one_cmd>(this, &BattlePoolSet::cmd, data, batch, &Walk::Cmd)) {
    ProtoPoolBase::RecycleInto(std::move(data), batch);
  }
}

void NtfBattleFrameDataPool::RecycleChildren(ntf_battle_frame_data& data, RecycleBatch& batch) {
  for (MessagePtr& slot : data.slot_list.Storage()) batch.Recycle(std::move(slot));
}
void NtfBattleFrameDataPool::ClearNetData(ntf_battle_frame_data& data) { ClearFrame(data); }

void OneSlotPool::RecycleChildren(one_slot& data, RecycleBatch& batch) {
  for (MessagePtr& cmd : data.cmd_list.Storage()) batch.Recycle(std::move(cmd));
}
void OneSlotPool::ClearNetData(one_slot& data) { ClearSlot(data); }

void CmdWithFramePool::RecycleChildren(cmd_with_frame& data, RecycleBatch& batch) { batch.Recycle(std::move(data.cmd)); }
void CmdWithFramePool::ClearNetData(cmd_with_frame& data) { ClearCmdWithFrame(data); }

void OneCmdPool::RecycleChildren(one_cmd& data, RecycleBatch& batch) { batch.AddBuffer(std::move(data.cmd_data)); }
void OneCmdPool::ClearNetData(one_cmd& data) { ClearCmd(data); }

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
