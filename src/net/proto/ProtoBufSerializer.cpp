/*
 * Converts battle messages to protocol-buffer bytes and back through one process-wide instance.
 * Its model ties each message type to an accessor, and the model's hooks lead the codec to the
 * object and buffer pools. Init builds all of this; after Dispose has dropped the model, the next
 * call through Model() builds it again. Serialize measures, checks the room and only then writes,
 * while Deserialize fills a pooled root and recycles it if decoding fails.
 */
#include "net/proto/ProtoBufSerializer.h"

#include <fmt/format.h>

#include "engine/hotfix/AnyThread.h"
#include "net/NetLog.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/proto/BattleMessages.h"
#include "net/proto/BattlePools.h"
#include "net/proto/ProtoCodec.h"
#include "net/proto/ProtoFactory.h"

using battle::ntf_battle_frame_data;
using battle::one_cmd;

namespace net::proto {

namespace {

CustomDataStruct::Bytes GetPooledBuffer(int size) { return CustomDataStruct::StreamBufferPool::GetBuffer(size); }

// Returns false in every case so that a caller can log, fill the error and leave in one statement.
bool Failed(const char* operation, std::string text, std::string* error) {
  net::LogError(fmt::format("ProtoBufSerializer.{}: {}", operation, text));
  // The move comes last because the log line above still needs the text.
  if (error) *error = std::move(text);
  return false;
}

ProtoTypeModel& Model() {
  ProtoBufSerializer& s = ProtoBufSerializer::Instance();
  // The constructor has already run Init, so the model is null here only after a Dispose.
  if (!s.model) s.Init();
  return *s.model;
}

}  // namespace

// Runs while Instance() is still building its static, so Init must not call Instance() or Model():
// entering that initialisation again is undefined behaviour.
ProtoBufSerializer::ProtoBufSerializer() { Init(); }

ProtoBufSerializer& ProtoBufSerializer::Instance() {
  static ProtoBufSerializer instance;
  return instance;
}

void ProtoBufSerializer::Init() {
  HOTFIX_ANY_THREAD(Init);
  model = ProtoTypeModel::CreateDefault();
  // The model gets the addresses of members of this instance and does not own them.
  model->SetAccessor(typeid(ntf_battle_frame_data), &frameAccessor_);
  model->SetAccessor(typeid(ntf_battle_frame_data::one_slot), &slotAccessor_);
  model->SetAccessor(typeid(ntf_battle_frame_data::cmd_with_frame), &cmdWithFrameAccessor_);
  model->SetAccessor(typeid(one_cmd), &cmdAccessor_);
  // The first pool registered for a type stays, so a second Init without a Dispose replaces the
  // model but keeps the pools and their idle objects.
  ProtoFactory::AddProtoPool(typeid(ntf_battle_frame_data), std::make_unique<NtfBattleFrameDataPool>());
  ProtoFactory::AddProtoPool(typeid(ntf_battle_frame_data::one_slot), std::make_unique<OneSlotPool>());
  ProtoFactory::AddProtoPool(typeid(ntf_battle_frame_data::cmd_with_frame), std::make_unique<CmdWithFramePool>());
  ProtoFactory::AddProtoPool(typeid(one_cmd), std::make_unique<OneCmdPool>());
  // The codec reaches pools and buffers only through these hooks, so all of them must be set
  // before the first decode.
  model->createObject = &ProtoFactory::Get;
  model->recycleObject = &ProtoFactory::Recycle;
  model->getBuffer = &GetPooledBuffer;
  model->findPool = &ProtoFactory::FindPool;
  model->takeBuffers = &CustomDataStruct::StreamBufferPool::TakeBuffers;
  model->returnBuffers = &CustomDataStruct::StreamBufferPool::ReturnUnused;
}

void ProtoBufSerializer::Dispose() {
  HOTFIX_ANY_THREAD(Dispose);
  if (model) {
    for (const std::type_info* t : {&typeid(ntf_battle_frame_data), &typeid(ntf_battle_frame_data::one_slot),
                                    &typeid(ntf_battle_frame_data::cmd_with_frame), &typeid(one_cmd)}) {
      model->SetAccessor(*t, nullptr);
    }
  }
  // The null model is what makes the next use run Init, which then registers new pools in place of
  // those cleared below.
  model.reset();
  ProtoFactory::ClearProtoPool();
}

bool ProtoBufSerializer::Serialize(CustomDataStruct::MemoryStream& dest, const ProtoMessage& instance, std::string* error) {
  const ProtoTypeModel& m = Model();
  // For a polymorphic reference typeid gives the type of the actual object, so a caller may pass
  // any message as its base.
  const ProtoMetaType* meta = m.Find(typeid(instance));
  if (!meta) return Failed("Serialize", fmt::format("{} is not a message type it knows", typeid(instance).name()), error);
  if (dest.IsClosed()) return Failed("Serialize", "the stream is closed", error);
  // Besides the total, this stores each message's size in cachedSize, which Write needs for the
  // length prefixes. The message must not change between the two calls.
  size_t size = codec::Measure(*meta, instance);
  int64_t room = dest.Length() - dest.Position();
  // With a length of 100 and the position at 90 the room is 10, so a 12-byte message is refused
  // before a byte is written.
  if (int64_t(size) > room) {
    return Failed("Serialize",
                  fmt::format("{} needs {} bytes, the stream has {} left at position {}", meta->name, size, room, dest.Position()),
                  error);
  }
  // Write gets no end pointer; the room check above is what keeps it inside the buffer.
  uint8_t* start = dest.GetBuffer()->Data() + dest.Position();
  uint8_t* end = codec::Write(*meta, instance, start);
  dest.Skip(int(end - start));
  return true;
}

MessagePtr ProtoBufSerializer::Deserialize(CustomDataStruct::MemoryStream& source, const std::type_info& type, int length,
                                           std::string* error) {
  const ProtoTypeModel& m = Model();
  const ProtoMetaType* meta = m.Find(type);
  // The comma runs Failed for its effects and then yields nullptr as the result.
  if (!meta) return Failed("Deserialize", fmt::format("{} is not a message type it knows", type.name()), error), nullptr;
  if (source.IsClosed()) return Failed("Deserialize", "the stream is closed", error), nullptr;
  int64_t left = source.Length() - source.Position();
  // The negative case has to be caught here, since the cast to size_t below would turn -1 into a
  // huge size.
  if (length < 0 || length > left) {
    return Failed("Deserialize", fmt::format("{}: {} bytes asked for, the stream has {} left", meta->name, length, left), error),
           nullptr;
  }
  MessagePtr root = m.createObject(type);
  if (!root) return Failed("Deserialize", fmt::format("no object can be made for {}", meta->name), error), nullptr;
  std::string why;
  // Decoding works on a view of the bytes and the stream moves only after success, which leaves
  // the position unchanged on failure.
  if (!codec::Decode(m, *meta, *root, source.Remaining().data(), size_t(length), why)) {
    // Children are attached to the root as they are decoded, so recycling the root returns them
    // too.
    m.recycleObject(std::move(root));
    return Failed("Deserialize", why, error), nullptr;
  }
  source.Skip(length);
  return root;
}

}  // namespace net::proto
