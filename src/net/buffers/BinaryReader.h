#pragma once
// Reads values from a memory stream in the binary writer's encoding. Reading past the end
// of the stream throws std::out_of_range and leaves the position where the value began.

#include <cstdint>
#include <memory>
#include <string>

#include "net/buffers/ByteArray.h"
#include "net/buffers/Decimal.h"
#include "net/buffers/MemoryStream.h"

#include "engine/reflect/Script.h"

namespace CustomDataStruct {

class BinaryReader : public std::enable_shared_from_this<BinaryReader> {
  SCRIPT_CLASS(BinaryReader)

 public:
  explicit BinaryReader(std::shared_ptr<MemoryStream> stream);

  MemoryStream& BaseStream() { return *stream_; }

  bool ReadBoolean() { return ReadByte() != 0; }
  uint8_t ReadByte() { return ReadLittleEndian<uint8_t>(); }
  int8_t ReadSByte() { return int8_t(ReadLittleEndian<uint8_t>()); }
  int16_t ReadInt16() { return int16_t(ReadLittleEndian<uint16_t>()); }
  uint16_t ReadUInt16() { return ReadLittleEndian<uint16_t>(); }
  int32_t ReadInt32() { return int32_t(ReadLittleEndian<uint32_t>()); }
  uint32_t ReadUInt32() { return ReadLittleEndian<uint32_t>(); }
  int64_t ReadInt64() { return int64_t(ReadLittleEndian<uint64_t>()); }
  uint64_t ReadUInt64() { return ReadLittleEndian<uint64_t>(); }
  float ReadSingle();
  double ReadDouble();
  Decimal ReadDecimal();
  // One UTF-8 encoded character. A character outside the basic plane needs two UTF-16
  // units and throws std::invalid_argument; read it with ReadChars.
  char16_t ReadChar();
  // `count` UTF-16 units (fewer at the end of the stream).
  std::u16string ReadChars(int count);
  std::string ReadString();
  // Up to `count` bytes in a pooled array (fewer at the end of the stream).
  Bytes ReadBytes(int count);
  int32_t Read7BitEncodedInt();

  void Close() { stream_->Close(); }

 private:
  void Need(int count) const;
  template <class U>
  U ReadLittleEndian() {
    Need(int(sizeof(U)));
    uint8_t bytes[sizeof(U)];
    stream_->Read(bytes, int(sizeof(U)));
    U value = 0;
    for (size_t i = 0; i < sizeof(U); ++i) value = U(value | (U(bytes[i]) << (8 * i)));
    return value;
  }

  std::shared_ptr<MemoryStream> stream_;
};

}  // namespace CustomDataStruct
