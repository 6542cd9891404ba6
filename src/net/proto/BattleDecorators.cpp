#include "net/proto/BattleDecorators.h"

#include <typeinfo>

#include "net/proto/BattleMessages.h"

using battle::ntf_battle_frame_data;
using battle::one_cmd;
using CustomDataStruct::Bytes;
using cmd_with_frame = ntf_battle_frame_data::cmd_with_frame;
using one_slot = ntf_battle_frame_data::one_slot;

namespace {

template <class T>
T* As(ProtoMessage& m) {
  return typeid(m) == typeid(T) ? static_cast<T*>(&m) : nullptr;
}
template <class T>
const T* As(const ProtoMessage& m) {
  return typeid(m) == typeid(T) ? static_cast<const T*>(&m) : nullptr;
}

void SetInt(int32_t& field, const ValueObject& value) {
  int64_t v;
  if (value.ToInt64(v)) field = int32_t(v);
}

// Takes the boxed message when it is a T.
template <class T>
std::shared_ptr<T> TakeAs(ValueObject& value) {
  ProtoMessage* m = value.Message();
  if (!m || typeid(*m) != typeid(T)) return nullptr;
  MessagePtr owned = value.TakeMessage();
  if (!owned) owned = m->shared_from_this();  // a borrowed message: share it
  return std::static_pointer_cast<T>(std::move(owned));
}

}  // namespace

void NtfBattleFrameDataDecorator::SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const {
  auto* t = As<ntf_battle_frame_data>(target);
  if (!t) return;
  switch (fieldNumber) {
    case 1: SetInt(t->time, value); break;
    case 3:
      if (auto slot = TakeAs<one_slot>(value)) t->slot_list.Add(std::move(slot));
      break;
    case 5: SetInt(t->server_from_slot, value); break;
    case 6: SetInt(t->server_to_slot, value); break;
    case 7: SetInt(t->server_curr_frame, value); break;
    case 8: SetInt(t->is_check_frame, value); break;
    default: break;
  }
}

ValueObject NtfBattleFrameDataDecorator::GetValue(const ProtoMessage& target, int fieldNumber) const {
  auto* t = As<ntf_battle_frame_data>(target);
  if (!t) return {};
  switch (fieldNumber) {
    case 1: return ValueObject::Get(t->time);
    case 3: return ValueObject::Get(t->slot_list.Items());
    case 5: return ValueObject::Get(t->server_from_slot);
    case 6: return ValueObject::Get(t->server_to_slot);
    case 7: return ValueObject::Get(t->server_curr_frame);
    case 8: return ValueObject::Get(t->is_check_frame);
    default: return {};
  }
}

void OneSlotDecorator::SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const {
  auto* t = As<one_slot>(target);
  if (!t) return;
  if (fieldNumber == 1) SetInt(t->slot, value);
  if (fieldNumber == 3) {
    if (auto cmd = TakeAs<cmd_with_frame>(value)) t->cmd_list.Add(std::move(cmd));
  }
}

ValueObject OneSlotDecorator::GetValue(const ProtoMessage& target, int fieldNumber) const {
  auto* t = As<one_slot>(target);
  if (!t) return {};
  if (fieldNumber == 1) return ValueObject::Get(t->slot);
  if (fieldNumber == 3) return ValueObject::Get(t->cmd_list.Items());
  return {};
}

void CmdWithFrameDecorator::SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const {
  auto* t = As<cmd_with_frame>(target);
  if (!t) return;
  if (fieldNumber == 1) SetInt(t->server_frame, value);
  if (fieldNumber == 2) {
    if (!value.HasValue()) {
      t->cmd.reset();
    } else if (auto cmd = TakeAs<one_cmd>(value)) {
      t->cmd = std::move(cmd);
    }
  }
}

ValueObject CmdWithFrameDecorator::GetValue(const ProtoMessage& target, int fieldNumber) const {
  auto* t = As<cmd_with_frame>(target);
  if (!t) return {};
  if (fieldNumber == 1) return ValueObject::Get(t->server_frame);
  if (fieldNumber == 2 && t->cmd) return ValueObject::Get(static_cast<ProtoMessage*>(t->cmd.get()));
  return {};
}

void OneCmdDecorator::SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const {
  auto* t = As<one_cmd>(target);
  if (!t) return;
  switch (fieldNumber) {
    case 1: SetInt(t->cmd_id, value); break;
    case 2: {
      int64_t v;
      if (value.ToInt64(v)) t->UID = uint32_t(v);
      break;
    }
    case 3:
      if (value.Is<Bytes>()) {
        t->cmd_data = value.Value<Bytes>();
      } else if (!value.HasValue()) {
        t->cmd_data.reset();
      }
      break;
    default: break;
  }
}

ValueObject OneCmdDecorator::GetValue(const ProtoMessage& target, int fieldNumber) const {
  auto* t = As<one_cmd>(target);
  if (!t) return {};
  switch (fieldNumber) {
    case 1: return ValueObject::Get(t->cmd_id);
    case 2: return ValueObject::Get(t->UID);
    case 3: return t->cmd_data ? ValueObject::Get(t->cmd_data) : ValueObject();
    default: return {};
  }
}
