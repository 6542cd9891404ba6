/*
 * Turns messages into bytes and back so tests can compare the wire form as readable hex. Encode
 * and Decode run the serializer over a memory stream, while BytesOf and StringOf move text in and
 * out of byte buffers. The fixture renews the serializer's state and empties the shared buffer
 * pool, so idle counts read through Idle start afresh in each test.
 */
#pragma once
// Shared pieces of the battle message tests: hex text, encoding and decoding through a
// stream, fresh pools.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/buffers/MemoryStream.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/proto/BattleMessages.h"
#include "net/proto/ProtoBufSerializer.h"
#include "net/proto/ProtoFactory.h"
#include "net/proto/ProtoPoolBase.h"

namespace prototest {

using Frame = battle::ntf_battle_frame_data;
using Slot = battle::ntf_battle_frame_data::one_slot;
using CmdWithFrame = battle::ntf_battle_frame_data::cmd_with_frame;
using Cmd = battle::one_cmd;

// The loop variable is unsigned so that bytes from 0x80 up give a valid digit index. Bytes 10 and
// 255 become "0A FF".
inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Spaces are optional, and a lone last digit is dropped: "0A 1" gives the single byte 0x0A.
inline std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    i += 2;
  }
  return out;
}

inline std::string Encode(const net::proto::ProtoMessage& m) {
  CustomDataStruct::MemoryStream stream(CustomDataStruct::NewBytes(16 * 1024));
  std::string error;
  EXPECT_TRUE(net::proto::ProtoBufSerializer::Serialize(stream, m, &error)) << error;
  // The buffer is larger than the message, so the stream's position marks where the written bytes
  // end.
  return std::string(reinterpret_cast<const char*>(stream.GetBuffer()->Data()), size_t(stream.Position()));
}

template <class T>
std::shared_ptr<T> Decode(const std::string& bytes, std::string* error = nullptr) {
  auto array = CustomDataStruct::NewBytes(int(bytes.size()));
  if (!bytes.empty()) std::memcpy(array->Data(), bytes.data(), bytes.size());
  CustomDataStruct::MemoryStream stream(array);
  return net::proto::ProtoBufSerializer::Deserialize<T>(stream, int(bytes.size()), error);
}

inline CustomDataStruct::Bytes BytesOf(const std::string& s) {
  if (s.empty()) return CustomDataStruct::NewBytes(0);
  auto b = CustomDataStruct::StreamBufferPool::GetBuffer(int(s.size()));
  std::memcpy(b->Data(), s.data(), s.size());
  return b;
}

inline std::string StringOf(const CustomDataStruct::Bytes& b) {
  return b ? std::string(reinterpret_cast<const char*>(b->Data()), size_t(b->Length())) : std::string();
}

template <class T>
int Idle() {
  // The cast relies on the pool registered for T being a ProtoPoolBase<T>.
  return static_cast<net::proto::ProtoPoolBase<T>*>(net::proto::ProtoFactory::FindPool(typeid(T)))->IdleCount();
}

// Fresh pools and an empty buffer pool for every test.
class ProtoTest : public ::testing::Test {
 protected:
  // Dispose comes first so that Init starts without the previous test's pools.
  ProtoTest() {
    net::proto::ProtoBufSerializer::Instance().Dispose();
    net::proto::ProtoBufSerializer::Instance().Init();
    CustomDataStruct::StreamBufferPool::Clear();
  }
  ~ProtoTest() override { CustomDataStruct::StreamBufferPool::Clear(); }
};

}  // namespace prototest
