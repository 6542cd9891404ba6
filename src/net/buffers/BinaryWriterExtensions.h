#pragma once
// Named writes on a binary writer, one per encoding, for callers that cannot pick an
// overload by the value's type (the scripts): each appends the value at the writer's
// position in the binary writer's encoding.

#include <cstdint>
#include <string_view>

#include "net/buffers/BinaryWriter.h"

namespace CustomDataStruct {

class BinaryWriterExtensions {
 public:
  static void WriteByte(BinaryWriter& writer, uint8_t value) { writer.Write(value); }
  static void WriteSbyte(BinaryWriter& writer, int8_t value) { writer.Write(value); }
  static void WriteBool(BinaryWriter& writer, bool value) { writer.Write(value); }
  static void WriteShort(BinaryWriter& writer, int16_t value) { writer.Write(value); }
  static void WriteUShort(BinaryWriter& writer, uint16_t value) { writer.Write(value); }
  static void WriteInt(BinaryWriter& writer, int32_t value) { writer.Write(value); }
  static void WriteUInt(BinaryWriter& writer, uint32_t value) { writer.Write(value); }
  static void WriteLong(BinaryWriter& writer, int64_t value) { writer.Write(value); }
  static void WriteULong(BinaryWriter& writer, uint64_t value) { writer.Write(value); }
  static void WriteFloat(BinaryWriter& writer, float value) { writer.Write(value); }
  static void WriteDouble(BinaryWriter& writer, double value) { writer.Write(value); }
  static void WriteDecimal(BinaryWriter& writer, const Decimal& value) { writer.Write(value); }
  static void WriteChar(BinaryWriter& writer, char16_t value) { writer.Write(value); }
  static void WriteChars(BinaryWriter& writer, std::u16string_view chars) { writer.Write(chars); }
  static void WriteChars(BinaryWriter& writer, std::u16string_view chars, int index, int count) {
    writer.Write(chars, index, count);
  }
  static void WriteString(BinaryWriter& writer, std::string_view value) { writer.Write(value); }
  static void WriteBuffer(BinaryWriter& writer, const ByteArray& buffer) { writer.Write(buffer); }
  static void WriteBuffer(BinaryWriter& writer, const ByteArray& buffer, int index, int count) {
    writer.Write(buffer, index, count);
  }
};

}  // namespace CustomDataStruct
