#pragma once
// The field table of each battle message (see ProtoFieldTable.h): the one description that
// the codec, the accessors, the pools, the serializer's type model and the scripts' view of
// the fields are made from. Names are the scripts' names and the wire schema's
// (battle.proto).

#include "net/proto/BattleMessages.h"
#include "net/proto/ProtoFieldTable.h"

namespace net::proto {

template <>
struct ProtoFields<battle::one_cmd> {
  using M = battle::one_cmd;
  static constexpr std::tuple fields{
      ProtoFieldOf<1, &M::cmd_id>{"cmd_id"},
      ProtoFieldOf<2, &M::UID>{"UID"},
      ProtoFieldOf<3, &M::cmd_data>{"cmd_data", "pooled bytes, returned with the command"},
  };
};

template <>
struct ProtoFields<battle::ntf_battle_frame_data::cmd_with_frame> {
  using M = battle::ntf_battle_frame_data::cmd_with_frame;
  static constexpr std::tuple fields{
      ProtoFieldOf<1, &M::server_frame>{"server_frame"},
      ProtoFieldOf<2, &M::cmd>{"cmd"},
  };
};

template <>
struct ProtoFields<battle::ntf_battle_frame_data::one_slot> {
  using M = battle::ntf_battle_frame_data::one_slot;
  static constexpr std::tuple fields{
      ProtoFieldOf<1, &M::slot>{"slot"},
      ProtoFieldOf<3, &M::cmd_list>{"cmd_list", "the commands, from 0; made with the slot and never replaced"},
  };
};

template <>
struct ProtoFields<battle::ntf_battle_frame_data> {
  using M = battle::ntf_battle_frame_data;
  static constexpr std::tuple fields{
      ProtoFieldOf<1, &M::time>{"time"},
      ProtoFieldOf<3, &M::slot_list>{"slot_list", "the slots, from 0; made with the frame and never replaced"},
      ProtoFieldOf<5, &M::server_from_slot>{"server_from_slot"},
      ProtoFieldOf<6, &M::server_to_slot>{"server_to_slot"},
      ProtoFieldOf<7, &M::server_curr_frame>{"server_curr_frame"},
      ProtoFieldOf<8, &M::is_check_frame>{"is_check_frame"},
  };
};

// The battle messages, each after the messages its fields hold (the type model's order).
using BattleMessageTypes = ProtoTypes<battle::one_cmd, battle::ntf_battle_frame_data::cmd_with_frame,
                                      battle::ntf_battle_frame_data::one_slot, battle::ntf_battle_frame_data>;

}  // namespace net::proto
