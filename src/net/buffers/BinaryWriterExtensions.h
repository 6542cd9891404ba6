#pragma once
// Named writes on a binary writer, one per encoding, for callers that cannot pick an
// overload by the value's type (the scripts): each appends the value at the writer's
// position in the binary writer's encoding.

#include <cstdint>
#include <string_view>

#include "engine/reflect/Script.h"
#include "net/buffers/BinaryWriter.h"

namespace CustomDataStruct {

class BinaryWriterExtensions {
  SCRIPT_CLASS(BinaryWriterExtensions)

 public:
  static void WriteByte(BinaryWriter& writer, uint8_t value);
  static void WriteSbyte(BinaryWriter& writer, int8_t value);
  static void WriteBool(BinaryWriter& writer, bool value);
  static void WriteShort(BinaryWriter& writer, int16_t value);
  static void WriteUShort(BinaryWriter& writer, uint16_t value);
  static void WriteInt(BinaryWriter& writer, int32_t value);
  static void WriteUInt(BinaryWriter& writer, uint32_t value);
  static void WriteLong(BinaryWriter& writer, int64_t value);
  static void WriteULong(BinaryWriter& writer, uint64_t value);
  static void WriteFloat(BinaryWriter& writer, float value);
  static void WriteDouble(BinaryWriter& writer, double value);
  static void WriteDecimal(BinaryWriter& writer, const Decimal& value);
  static void WriteChar(BinaryWriter& writer, char16_t value);
  static void WriteChars(BinaryWriter& writer, std::u16string_view chars);
  static void WriteChars(BinaryWriter& writer, std::u16string_view chars, int index, int count);
  static void WriteString(BinaryWriter& writer, std::string_view value);
  static void WriteBuffer(BinaryWriter& writer, const ByteArray& buffer);
  static void WriteBuffer(BinaryWriter& writer, const ByteArray& buffer, int index, int count);
};

}  // namespace CustomDataStruct
