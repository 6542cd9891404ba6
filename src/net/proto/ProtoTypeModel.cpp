#include "net/proto/ProtoTypeModel.h"

#include <cassert>

#include "net/proto/BattleMessages.h"

using battle::ntf_battle_frame_data;
using battle::one_cmd;

std::unique_ptr<ProtoTypeModel> ProtoTypeModel::CreateDefault() {
  using K = ProtoFieldKind;
  auto model = std::make_unique<ProtoTypeModel>();
  model->Add(typeid(one_cmd), one_cmd::kTypeName,
             {{1, "cmd_id", K::Int32}, {2, "UID", K::UInt32}, {3, "cmd_data", K::Bytes}});
  model->Add(typeid(ntf_battle_frame_data::cmd_with_frame), ntf_battle_frame_data::cmd_with_frame::kTypeName,
             {{1, "server_frame", K::Int32}, {2, "cmd", K::Message, &typeid(one_cmd)}});
  model->Add(typeid(ntf_battle_frame_data::one_slot), ntf_battle_frame_data::one_slot::kTypeName,
             {{1, "slot", K::Int32}, {3, "cmd_list", K::RepeatedMessage, &typeid(ntf_battle_frame_data::cmd_with_frame)}});
  model->Add(typeid(ntf_battle_frame_data), ntf_battle_frame_data::kTypeName,
             {{1, "time", K::Int32},
              {3, "slot_list", K::RepeatedMessage, &typeid(ntf_battle_frame_data::one_slot)},
              {5, "server_from_slot", K::Int32},
              {6, "server_to_slot", K::Int32},
              {7, "server_curr_frame", K::Int32},
              {8, "is_check_frame", K::Int32}});
  return model;
}

void ProtoTypeModel::Add(const std::type_info& type, const char* name, std::vector<ProtoField> fields) {
  auto meta = std::make_unique<ProtoMetaType>();
  meta->type = &type;
  meta->name = name;
  meta->index = int(types_.size());
  meta->fields = std::move(fields);
  for (ProtoField& f : meta->fields) {
    assert(f.number > 0 && uint32_t(f.number) < ProtoMetaType::kDirect);
    f.wireType = (f.kind == ProtoFieldKind::Int32 || f.kind == ProtoFieldKind::UInt32) ? 0 : 2;
    uint32_t tag = uint32_t(f.number) << 3 | uint32_t(f.wireType);
    while (tag >= 0x80) {
      f.tag[f.tagSize++] = uint8_t(tag | 0x80);
      tag >>= 7;
    }
    f.tag[f.tagSize++] = uint8_t(tag);
    if (f.messageType) {
      f.meta = Find(*f.messageType);
      assert(f.meta && "a field's message type is added first");
    }
  }
  for (const ProtoField& f : meta->fields) meta->byNumber[f.number] = &f;
  types_.push_back(std::move(meta));
}

const ProtoMetaType* ProtoTypeModel::Find(const std::type_info& type) const {
  // By address first: comparing the names of types that differ costs a string compare.
  for (const auto& t : types_) {
    if (t->type == &type) return t.get();
  }
  for (const auto& t : types_) {
    if (*t->type == type) return t.get();
  }
  return nullptr;
}

void ProtoTypeModel::SetAccessor(const std::type_info& type, const IProtoAccessor* accessor) {
  for (auto& t : types_) {
    if (*t->type == type) t->accessor = accessor;
  }
}
