#pragma once
// What the serializer knows of each message type: its fields by number with their
// encodings, the accessor that reads and writes them, and the hooks through which it
// makes message objects and byte arrays (the pools, once the serializer is set up).

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "net/buffers/ByteArray.h"
#include "net/proto/IProtoAccessor.h"
#include "net/proto/ProtoMessage.h"

namespace net::proto {

enum class ProtoFieldKind { Int32, UInt32, Bytes, Message, RepeatedMessage };

struct ProtoMetaType;
class IProtoPool;

struct ProtoField {
  int number;
  const char* name;
  ProtoFieldKind kind;
  const std::type_info* messageType = nullptr;  // Message and RepeatedMessage
  const ProtoMetaType* meta = nullptr;          // filled by ProtoTypeModel::Add
  int wireType = 0;
  uint8_t tag[5] = {};  // the encoded tag
  int tagSize = 0;
};

struct ProtoMetaType {
  const std::type_info* type;
  const char* name;
  std::vector<ProtoField> fields;  // in field-number order
  const IProtoAccessor* accessor = nullptr;
  int index = 0;  // its place in the model, from 0

  const ProtoField* Find(uint32_t number) const {
    return number < kDirect ? byNumber[number] : nullptr;
  }

  static constexpr uint32_t kDirect = 16;
  const ProtoField* byNumber[kDirect] = {};
};

class ProtoTypeModel {
 public:
  // The battle messages.
  static std::unique_ptr<ProtoTypeModel> CreateDefault();

  const ProtoMetaType* Find(const std::type_info& type) const;
  void SetAccessor(const std::type_info& type, const IProtoAccessor* accessor);

  MessagePtr (*createObject)(const std::type_info& type) = nullptr;
  void (*recycleObject)(MessagePtr object) = nullptr;
  CustomDataStruct::Bytes (*getBuffer)(int size) = nullptr;
  // The batched sources a decode prefers when they are set (the pools' batched forms, see
  // IProtoPool and StreamBufferPool); createObject and getBuffer serve otherwise.
  IProtoPool* (*findPool)(const std::type_info& type) = nullptr;
  int (*takeBuffers)(int size, CustomDataStruct::ByteArray** out, int n) = nullptr;
  void (*returnBuffers)(CustomDataStruct::ByteArray** items, int n) = nullptr;

 private:
  // Types whose fields name other types are added after those types.
  void Add(const std::type_info& type, const char* name, std::vector<ProtoField> fields);

  std::vector<std::unique_ptr<ProtoMetaType>> types_;
};

}  // namespace net::proto
