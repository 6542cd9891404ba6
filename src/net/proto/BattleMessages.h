#pragma once
// The battle frame messages: the server's per-frame broadcast of player commands in a
// frame-synchronised battle. Every field is optional; numbers default to 0 and a number
// of 0 is not written; an absent byte field or message is not written, a present empty
// one is.
//
//   one_cmd                1 cmd_id int32   2 UID uint32   3 cmd_data bytes
//   ntf_battle_frame_data  1 time  3 slot_list (repeated one_slot)  5 server_from_slot
//                          6 server_to_slot  7 server_curr_frame  8 is_check_frame (int32)
//     .one_slot            1 slot int32  3 cmd_list (repeated cmd_with_frame)
//     .cmd_with_frame      1 server_frame int32  2 cmd one_cmd

#include <cstdint>
#include <memory>

#include "net/buffers/ByteArray.h"
#include "engine/reflect/Script.h"
#include "net/proto/ProtoMessage.h"

namespace battle {

class one_cmd final : public net::proto::ProtoMessage {
  SCRIPT_CLASS(one_cmd)

 public:
  static constexpr const char* kTypeName = "battle.one_cmd";
  int32_t cmd_id = 0;
  uint32_t UID = 0;
  CustomDataStruct::Bytes cmd_data;  // taken from the buffer pool; returned with the command
};

class ntf_battle_frame_data final : public net::proto::ProtoMessage {
  SCRIPT_CLASS(ntf_battle_frame_data)

 public:
  static constexpr const char* kTypeName = "battle.ntf_battle_frame_data";
  class one_slot;
  class cmd_with_frame;

  int32_t time = 0;
  net::proto::ProtoList<one_slot> slot_list;
  int32_t server_from_slot = 0;
  int32_t server_to_slot = 0;
  int32_t server_curr_frame = 0;
  int32_t is_check_frame = 0;
};

class ntf_battle_frame_data::cmd_with_frame final : public net::proto::ProtoMessage {
  SCRIPT_CLASS(cmd_with_frame)

 public:
  static constexpr const char* kTypeName = "battle.ntf_battle_frame_data.cmd_with_frame";
  int32_t server_frame = 0;
  std::shared_ptr<one_cmd> cmd;
};

class ntf_battle_frame_data::one_slot final : public net::proto::ProtoMessage {
  SCRIPT_CLASS(one_slot)

 public:
  static constexpr const char* kTypeName = "battle.ntf_battle_frame_data.one_slot";
  int32_t slot = 0;
  net::proto::ProtoList<cmd_with_frame> cmd_list;
};

}  // namespace battle
