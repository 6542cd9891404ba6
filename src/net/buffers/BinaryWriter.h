#pragma once
// Writes values onto a memory stream in the standard binary encoding: little-endian
// numbers, IEEE 754 floating point, 16-byte decimals, UTF-8 characters, and strings as a
// 7-bit variable-length byte count followed by their UTF-8 bytes.

#include <cstdint>
#include <memory>
#include <string_view>

#include "net/buffers/ByteArray.h"
#include "net/buffers/Decimal.h"
#include "net/buffers/MemoryStream.h"

#include "engine/reflect/Script.h"

namespace CustomDataStruct {

class BinaryWriter : public std::enable_shared_from_this<BinaryWriter> {
  SCRIPT_CLASS(BinaryWriter)

 public:
  explicit BinaryWriter(std::shared_ptr<MemoryStream> stream);

  MemoryStream& BaseStream() { return *stream_; }

  void Write(bool value) { WriteByteValue(value ? 1 : 0); }
  void Write(uint8_t value) { WriteByteValue(value); }
  void Write(int8_t value) { WriteByteValue(uint8_t(value)); }
  void Write(int16_t value) { WriteLittleEndian(uint16_t(value)); }
  void Write(uint16_t value) { WriteLittleEndian(value); }
  void Write(int32_t value) { WriteLittleEndian(uint32_t(value)); }
  void Write(uint32_t value) { WriteLittleEndian(value); }
  void Write(int64_t value) { WriteLittleEndian(uint64_t(value)); }
  void Write(uint64_t value) { WriteLittleEndian(value); }
  void Write(float value);
  void Write(double value);
  void Write(const Decimal& value);
  // One UTF-16 unit as UTF-8; a lone surrogate has no encoding and throws
  // std::invalid_argument.
  void Write(char16_t value);
  // Characters as UTF-8, no length; surrogate pairs are joined, unpaired ones become U+FFFD.
  void Write(std::u16string_view chars);
  void Write(std::u16string_view chars, int index, int count);
  // A string: its UTF-8 byte count as a 7-bit encoded integer, then the bytes.
  void Write(std::string_view text);
  void Write(const char* text) { Write(std::string_view(text)); }
  // Bytes as they are, no length.
  void Write(const ByteArray& buffer) { WriteRaw(buffer.Data(), buffer.Length()); }
  void Write(const ByteArray& buffer, int index, int count);
  void Write(char) = delete;  // say which encoding: a byte, a signed byte or a character

  void Write7BitEncodedInt(int32_t value);
  void WriteRaw(const uint8_t* bytes, int count) { stream_->Write(bytes, count); }

  void Flush();
  void Close() { stream_->Close(); }

 private:
  void WriteByteValue(uint8_t b) { stream_->Write(&b, 1); }
  template <class U>
  void WriteLittleEndian(U value) {
    uint8_t bytes[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i) bytes[i] = uint8_t(value >> (8 * i));
    stream_->Write(bytes, int(sizeof(U)));
  }

  std::shared_ptr<MemoryStream> stream_;
};

}  // namespace CustomDataStruct
