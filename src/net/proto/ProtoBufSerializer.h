#pragma once
// Encodes and decodes the battle messages in the standard protocol-buffer encoding, with
// every message object taken from the pools and every byte field from the buffer pool.
// The instance is set up on first use (Init); Dispose takes it down again, and the next
// use sets it up anew. Init and Dispose belong to the main thread; Serialize and
// Deserialize may run on any thread, one message per thread at a time.

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/reflect/Script.h"
#include "net/buffers/MemoryStream.h"
#include "net/proto/BattleDecorators.h"
#include "net/proto/ProtoMessage.h"
#include "net/proto/ProtoTypeModel.h"

namespace net::proto {

class ProtoBufSerializer {
  SCRIPT_CLASS(ProtoBufSerializer)

 public:
  using ScriptUnowned = void;  // the process-wide instance
  static ProtoBufSerializer& Instance();

  void Init();
  void Dispose();

  // Writes `instance` at the stream's position and moves past it. False, with the
  // reason logged and in `error`, when it is not a message of the model or does not fit.
  static bool Serialize(CustomDataStruct::MemoryStream& dest, const ProtoMessage& instance, std::string* error = nullptr);

  // Decodes one message of `type` from the next `length` bytes and moves past them.
  // Nothing, with the reason logged and in `error`, for bad bytes; every object taken for
  // it is back in its pool then and the position is unchanged.
  static MessagePtr Deserialize(CustomDataStruct::MemoryStream& source, const std::type_info& type, int length,
                                std::string* error = nullptr);
  template <class T>
  static std::shared_ptr<T> Deserialize(CustomDataStruct::MemoryStream& source, int length, std::string* error = nullptr) {
    return std::static_pointer_cast<T>(Deserialize(source, typeid(T), length, error));
  }

  std::unique_ptr<ProtoTypeModel> model;

 private:
  ProtoBufSerializer();

  NtfBattleFrameDataDecorator frameAccessor_;
  OneSlotDecorator slotAccessor_;
  CmdWithFrameDecorator cmdWithFrameAccessor_;
  OneCmdDecorator cmdAccessor_;
};

}  // namespace net::proto
