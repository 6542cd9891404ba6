/*
 * Each method takes two steps: the hotfix macro first gets the method's name and arguments, then
 * the type of the parameter selects the BinaryWriter::Write overload that does the encoding. The
 * parameter type therefore decides what is written, and changing it changes the data without any
 * edit to the body. No state is kept here. The position belongs to the writer, so values have to
 * be written in the order in which they will be read back.
 */
#include "net/buffers/BinaryWriterExtensions.h"

#include "engine/hotfix/AnyThread.h"

namespace CustomDataStruct {

void BinaryWriterExtensions::WriteByte(BinaryWriter& writer, uint8_t value) {
  // The hotfix line stands before the write because a replacement runs in place of the body; after
  // the write, the value could go out twice. Its arguments mirror the parameter list, so the two
  // change together.
  HOTFIX_ANY_THREAD_STATIC(WriteByte, writer, value);
  writer.Write(value);
}
void BinaryWriterExtensions::WriteSbyte(BinaryWriter& writer, int8_t value) {
  HOTFIX_ANY_THREAD_STATIC(WriteSbyte, writer, value);
  writer.Write(value);
}
void BinaryWriterExtensions::WriteBool(BinaryWriter& writer, bool value) {
  HOTFIX_ANY_THREAD_STATIC(WriteBool, writer, value);
  writer.Write(value);
}
void BinaryWriterExtensions::WriteShort(BinaryWriter& writer, int16_t value) {
  HOTFIX_ANY_THREAD_STATIC(WriteShort, writer, value);
  writer.Write(value);
}
void BinaryWriterExtensions::WriteUShort(BinaryWriter& writer, uint16_t value) {
  HOTFIX_ANY_THREAD_STATIC(WriteUShort, writer, value);
  writer.Write(value);
}
void BinaryWriterExtensions::WriteInt(BinaryWriter& writer, int32_t value) {
  HOTFIX_ANY_THREAD_STATIC(WriteInt, writer, value);
  writer.Write(value);
}
void BinaryWriterExtensions::WriteUInt(BinaryWriter& writer, uint32_t value) {
  HOTFIX_ANY_THREAD_STATIC(WriteUInt, writer, value);
  writer.Write(value);
}
void BinaryWriterExtensions::WriteLong(BinaryWriter& writer, int64_t value) {
  HOTFIX_ANY_THREAD_STATIC(WriteLong, writer, value);
  writer.Write(value);
}
void BinaryWriterExtensions::WriteULong(BinaryWriter& writer, uint64_t value) {
  HOTFIX_ANY_THREAD_STATIC(WriteULong, writer, value);
  writer.Write(value);
}
void BinaryWriterExtensions::WriteFloat(BinaryWriter& writer, float value) {
  HOTFIX_ANY_THREAD_STATIC(WriteFloat, writer, value);
  writer.Write(value);
}
void BinaryWriterExtensions::WriteDouble(BinaryWriter& writer, double value) {
  HOTFIX_ANY_THREAD_STATIC(WriteDouble, writer, value);
  writer.Write(value);
}
void BinaryWriterExtensions::WriteDecimal(BinaryWriter& writer, const Decimal& value) {
  HOTFIX_ANY_THREAD_STATIC(WriteDecimal, writer, value);
  writer.Write(value);
}
void BinaryWriterExtensions::WriteChar(BinaryWriter& writer, char16_t value) {
  HOTFIX_ANY_THREAD_STATIC(WriteChar, writer, value);
  writer.Write(value);
}
void BinaryWriterExtensions::WriteChars(BinaryWriter& writer, std::u16string_view chars) {
  HOTFIX_ANY_THREAD_STATIC(WriteChars, writer, chars);
  writer.Write(chars);
}
void BinaryWriterExtensions::WriteChars(BinaryWriter& writer, std::u16string_view chars, int index, int count) {
  // index and count go to the writer as given, with no range check in this method; they count
  // UTF-16 units of chars, not bytes of output.
  HOTFIX_ANY_THREAD_STATIC(WriteChars, writer, chars, index, count);
  writer.Write(chars, index, count);
}
void BinaryWriterExtensions::WriteString(BinaryWriter& writer, std::string_view value) {
  HOTFIX_ANY_THREAD_STATIC(WriteString, writer, value);
  writer.Write(value);
}
void BinaryWriterExtensions::WriteBuffer(BinaryWriter& writer, const ByteArray& buffer) {
  HOTFIX_ANY_THREAD_STATIC(WriteBuffer, writer, buffer);
  writer.Write(buffer);
}
void BinaryWriterExtensions::WriteBuffer(BinaryWriter& writer, const ByteArray& buffer, int index, int count) {
  // Both WriteBuffer overloads pass the same name to the hotfix macro, so only the arguments tell
  // them apart there.
  HOTFIX_ANY_THREAD_STATIC(WriteBuffer, writer, buffer, index, count);
  writer.Write(buffer, index, count);
}

}  // namespace CustomDataStruct
