// Feeds arbitrary bytes to ProtoBufSerializer::Deserialize. The first byte picks the
// message type. Whatever decodes must encode, decode again and encode to the same bytes,
// and everything goes back to the pools.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "engine/core/Log.h"
#include "net/buffers/MemoryStream.h"
#include "net/proto/BattleMessages.h"
#include "net/proto/ProtoBufSerializer.h"
#include "net/proto/ProtoFactory.h"

using CustomDataStruct::MemoryStream;
using CustomDataStruct::NewBytes;
using net::proto::MessagePtr;
using net::proto::ProtoBufSerializer;
using net::proto::ProtoFactory;

namespace {

const std::type_info* const kTypes[] = {&typeid(battle::ntf_battle_frame_data), &typeid(battle::ntf_battle_frame_data::one_slot),
                                        &typeid(battle::ntf_battle_frame_data::cmd_with_frame), &typeid(battle::one_cmd)};

bool Setup() {
  engine::Log::SetConsoleEcho(false);  // bad input is logged, and expected here
  ProtoBufSerializer::Instance();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Setup();
  (void)ready;
  if (size == 0) return 0;
  const std::type_info& type = *kTypes[data[0] % 4];
  int length = int(size - 1);
  auto input = NewBytes(length);
  if (length > 0) std::memcpy(input->Data(), data + 1, size_t(length));
  MemoryStream source(input);
  MessagePtr message = ProtoBufSerializer::Deserialize(source, type, length);
  if (!message) return 0;

  // A decoded int32 may grow to ten bytes on the way out: room for that.
  MemoryStream first(NewBytes(length * 6 + 16));
  if (!ProtoBufSerializer::Serialize(first, *message)) std::abort();
  MemoryStream again(first.GetBuffer());
  MessagePtr decoded = ProtoBufSerializer::Deserialize(again, type, int(first.Position()));
  if (!decoded) std::abort();
  MemoryStream second(NewBytes(int(first.Position()) + 16));
  if (!ProtoBufSerializer::Serialize(second, *decoded)) std::abort();
  if (second.Position() != first.Position() ||
      std::memcmp(first.GetBuffer()->Data(), second.GetBuffer()->Data(), size_t(first.Position())) != 0) {
    std::abort();
  }
  ProtoFactory::Recycle(std::move(message));
  ProtoFactory::Recycle(std::move(decoded));
  return 0;
}
