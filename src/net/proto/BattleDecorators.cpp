#include "net/proto/BattleDecorators.h"

#include <typeinfo>

#include "engine/hotfix/AnyThread.h"
#include "net/proto/BattleMessages.h"

using battle::ntf_battle_frame_data;
using battle::one_cmd;
using CustomDataStruct::ByteArray;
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

// The boxed message when it is a T, owned (a borrowed one is shared).
template <class T>
std::shared_ptr<T> MessageAs(ValueObject& value) {
  ProtoMessage* m = value.Message();
  if (!m || typeid(*m) != typeid(T)) return nullptr;
  MessagePtr owned = value.TakeMessage();
  if (!owned) owned = m->shared_from_this();
  return std::static_pointer_cast<T>(std::move(owned));
}

template <class T>
bool IsA(const MessagePtr& m) {
  if (!m) return false;
  const ProtoMessage& ref = *m;
  return typeid(ref) == typeid(T);
}

bool IsIntField(int fieldNumber, std::initializer_list<int> ints) {
  for (int n : ints) {
    if (n == fieldNumber) return true;
  }
  return false;
}

}  // namespace

NtfBattleFrameDataDecorator::NtfBattleFrameDataDecorator() { HOTFIX_ANY_THREAD_CTOR(); }
OneSlotDecorator::OneSlotDecorator() { HOTFIX_ANY_THREAD_CTOR(); }
CmdWithFrameDecorator::CmdWithFrameDecorator() { HOTFIX_ANY_THREAD_CTOR(); }
OneCmdDecorator::OneCmdDecorator() { HOTFIX_ANY_THREAD_CTOR(); }

// ntf_battle_frame_data: 1 time, 3 slot_list, 5 server_from_slot, 6 server_to_slot,
// 7 server_curr_frame, 8 is_check_frame.

void NtfBattleFrameDataDecorator::SetInt(ProtoMessage& target, int fieldNumber, int64_t value) const {
  auto* t = As<ntf_battle_frame_data>(target);
  if (!t) return;
  int32_t v = int32_t(value);
  switch (fieldNumber) {
    case 1: t->time = v; break;
    case 5: t->server_from_slot = v; break;
    case 6: t->server_to_slot = v; break;
    case 7: t->server_curr_frame = v; break;
    case 8: t->is_check_frame = v; break;
    default: break;
  }
}

void NtfBattleFrameDataDecorator::SetMessage(ProtoMessage& target, int fieldNumber, MessagePtr value) const {
  auto* t = As<ntf_battle_frame_data>(target);
  if (t && fieldNumber == 3 && IsA<one_slot>(value)) t->slot_list.Storage().push_back(std::move(value));
}

int64_t NtfBattleFrameDataDecorator::GetInt(const ProtoMessage& target, int fieldNumber) const {
  auto* t = As<ntf_battle_frame_data>(target);
  if (!t) return 0;
  switch (fieldNumber) {
    case 1: return t->time;
    case 5: return t->server_from_slot;
    case 6: return t->server_to_slot;
    case 7: return t->server_curr_frame;
    case 8: return t->is_check_frame;
    default: return 0;
  }
}

std::span<const MessagePtr> NtfBattleFrameDataDecorator::GetList(const ProtoMessage& target, int fieldNumber) const {
  auto* t = As<ntf_battle_frame_data>(target);
  return t && fieldNumber == 3 ? t->slot_list.Items() : std::span<const MessagePtr>();
}

void NtfBattleFrameDataDecorator::SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const {
  HOTFIX_ANY_THREAD(SetValue, target, value, fieldNumber);
  int64_t v;
  if (fieldNumber == 3) {
    if (auto slot = MessageAs<one_slot>(value)) SetMessage(target, 3, std::move(slot));
  } else if (value.ToInt64(v)) {
    SetInt(target, fieldNumber, v);
  }
}

ValueObject NtfBattleFrameDataDecorator::GetValue(const ProtoMessage& target, int fieldNumber) const {
  HOTFIX_ANY_THREAD(GetValue, target, fieldNumber);
  if (!As<ntf_battle_frame_data>(target)) return {};
  if (fieldNumber == 3) return ValueObject::Get(GetList(target, 3));
  if (IsIntField(fieldNumber, {1, 5, 6, 7, 8})) return ValueObject::Get(int32_t(GetInt(target, fieldNumber)));
  return {};
}

// one_slot: 1 slot, 3 cmd_list.

void OneSlotDecorator::SetInt(ProtoMessage& target, int fieldNumber, int64_t value) const {
  auto* t = As<one_slot>(target);
  if (t && fieldNumber == 1) t->slot = int32_t(value);
}

void OneSlotDecorator::SetMessage(ProtoMessage& target, int fieldNumber, MessagePtr value) const {
  auto* t = As<one_slot>(target);
  if (t && fieldNumber == 3 && IsA<cmd_with_frame>(value)) t->cmd_list.Storage().push_back(std::move(value));
}

int64_t OneSlotDecorator::GetInt(const ProtoMessage& target, int fieldNumber) const {
  auto* t = As<one_slot>(target);
  return t && fieldNumber == 1 ? t->slot : 0;
}

std::span<const MessagePtr> OneSlotDecorator::GetList(const ProtoMessage& target, int fieldNumber) const {
  auto* t = As<one_slot>(target);
  return t && fieldNumber == 3 ? t->cmd_list.Items() : std::span<const MessagePtr>();
}

void OneSlotDecorator::SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const {
  HOTFIX_ANY_THREAD(SetValue, target, value, fieldNumber);
  int64_t v;
  if (fieldNumber == 3) {
    if (auto cmd = MessageAs<cmd_with_frame>(value)) SetMessage(target, 3, std::move(cmd));
  } else if (value.ToInt64(v)) {
    SetInt(target, fieldNumber, v);
  }
}

ValueObject OneSlotDecorator::GetValue(const ProtoMessage& target, int fieldNumber) const {
  HOTFIX_ANY_THREAD(GetValue, target, fieldNumber);
  if (!As<one_slot>(target)) return {};
  if (fieldNumber == 1) return ValueObject::Get(int32_t(GetInt(target, 1)));
  if (fieldNumber == 3) return ValueObject::Get(GetList(target, 3));
  return {};
}

// cmd_with_frame: 1 server_frame, 2 cmd.

void CmdWithFrameDecorator::SetInt(ProtoMessage& target, int fieldNumber, int64_t value) const {
  auto* t = As<cmd_with_frame>(target);
  if (t && fieldNumber == 1) t->server_frame = int32_t(value);
}

void CmdWithFrameDecorator::SetMessage(ProtoMessage& target, int fieldNumber, MessagePtr value) const {
  auto* t = As<cmd_with_frame>(target);
  if (!t || fieldNumber != 2) return;
  if (!value) {
    t->cmd.reset();
  } else if (IsA<one_cmd>(value)) {
    t->cmd = std::static_pointer_cast<one_cmd>(std::move(value));
  }
}

int64_t CmdWithFrameDecorator::GetInt(const ProtoMessage& target, int fieldNumber) const {
  auto* t = As<cmd_with_frame>(target);
  return t && fieldNumber == 1 ? t->server_frame : 0;
}

ProtoMessage* CmdWithFrameDecorator::GetMessage(const ProtoMessage& target, int fieldNumber) const {
  auto* t = As<cmd_with_frame>(target);
  return t && fieldNumber == 2 ? t->cmd.get() : nullptr;
}

void CmdWithFrameDecorator::SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const {
  HOTFIX_ANY_THREAD(SetValue, target, value, fieldNumber);
  int64_t v;
  if (fieldNumber == 2) {
    if (!value.HasValue()) {
      SetMessage(target, 2, nullptr);
    } else if (auto cmd = MessageAs<one_cmd>(value)) {
      SetMessage(target, 2, std::move(cmd));
    }
  } else if (value.ToInt64(v)) {
    SetInt(target, fieldNumber, v);
  }
}

ValueObject CmdWithFrameDecorator::GetValue(const ProtoMessage& target, int fieldNumber) const {
  HOTFIX_ANY_THREAD(GetValue, target, fieldNumber);
  if (!As<cmd_with_frame>(target)) return {};
  if (fieldNumber == 1) return ValueObject::Get(int32_t(GetInt(target, 1)));
  if (fieldNumber == 2) {
    if (ProtoMessage* cmd = GetMessage(target, 2)) return ValueObject::Get(cmd);
  }
  return {};
}

// one_cmd: 1 cmd_id, 2 UID (unsigned), 3 cmd_data.

void OneCmdDecorator::SetInt(ProtoMessage& target, int fieldNumber, int64_t value) const {
  auto* t = As<one_cmd>(target);
  if (!t) return;
  if (fieldNumber == 1) t->cmd_id = int32_t(value);
  if (fieldNumber == 2) t->UID = uint32_t(value);
}

void OneCmdDecorator::SetBytes(ProtoMessage& target, int fieldNumber, Bytes value) const {
  auto* t = As<one_cmd>(target);
  if (t && fieldNumber == 3) t->cmd_data = std::move(value);
}

int64_t OneCmdDecorator::GetInt(const ProtoMessage& target, int fieldNumber) const {
  auto* t = As<one_cmd>(target);
  if (!t) return 0;
  if (fieldNumber == 1) return t->cmd_id;
  if (fieldNumber == 2) return t->UID;
  return 0;
}

const ByteArray* OneCmdDecorator::GetBytes(const ProtoMessage& target, int fieldNumber) const {
  auto* t = As<one_cmd>(target);
  return t && fieldNumber == 3 ? t->cmd_data.get() : nullptr;
}

void OneCmdDecorator::SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const {
  HOTFIX_ANY_THREAD(SetValue, target, value, fieldNumber);
  int64_t v;
  if (fieldNumber == 3) {
    if (value.Is<Bytes>()) {
      SetBytes(target, 3, value.Value<Bytes>());
    } else if (!value.HasValue()) {
      SetBytes(target, 3, nullptr);
    }
  } else if (value.ToInt64(v)) {
    SetInt(target, fieldNumber, v);
  }
}

ValueObject OneCmdDecorator::GetValue(const ProtoMessage& target, int fieldNumber) const {
  HOTFIX_ANY_THREAD(GetValue, target, fieldNumber);
  auto* t = As<one_cmd>(target);
  if (!t) return {};
  if (fieldNumber == 1) return ValueObject::Get(t->cmd_id);
  if (fieldNumber == 2) return ValueObject::Get(t->UID);
  if (fieldNumber == 3 && t->cmd_data) return ValueObject::Get(t->cmd_data);
  return {};
}
