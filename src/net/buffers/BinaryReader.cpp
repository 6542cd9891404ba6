/*
 * Decodes values from a shared MemoryStream whose position is the only cursor, so values must be
 * read in the order they were written, and anything else that uses the stream moves the reader
 * too. Fixed-size reads check the remaining length through Need before they take a byte. Reads of
 * variable length note where they began and go back there before they throw.
 */
#include "net/buffers/BinaryReader.h"

#include <fmt/format.h>

#include <bit>
#include <stdexcept>

#include "net/buffers/StreamBufferPool.h"
#include "net/buffers/Utf8.h"

namespace CustomDataStruct {

BinaryReader::BinaryReader(std::shared_ptr<MemoryStream> stream) : stream_(std::move(stream)) {
  if (!stream_) throw std::invalid_argument("BinaryReader needs a stream");
}

// Only checks and never moves the position, so a read that fails here can be tried again once more
// data is there.
void BinaryReader::Need(int count) const {
  if (stream_->IsClosed()) throw std::logic_error("Cannot access a closed stream.");
  if (stream_->Length() - stream_->Position() < count) {
    throw std::out_of_range(fmt::format("Unable to read beyond the end of the stream: {} bytes wanted at position {} of {}",
                                        count, stream_->Position(), stream_->Length()));
  }
}

float BinaryReader::ReadSingle() { return std::bit_cast<float>(ReadLittleEndian<uint32_t>()); }
double BinaryReader::ReadDouble() { return std::bit_cast<double>(ReadLittleEndian<uint64_t>()); }

Decimal BinaryReader::ReadDecimal() {
  // Asks for all 16 bytes at once; otherwise a short stream would throw between two words, with
  // the position left inside the value.
  Need(16);
  Decimal d;
  d.lo = ReadUInt32();
  d.mid = ReadUInt32();
  d.hi = ReadUInt32();
  d.flags = ReadUInt32();
  return d;
}

char16_t BinaryReader::ReadChar() {
  Need(1);
  auto rest = stream_->Remaining();
  int length;
  bool complete;
  char32_t cp = utf8::Decode(rest.data(), rest.size(), length, complete);
  if (!complete) Need(int(rest.size()) + 1);  // throws: the character runs past the end
  if (cp > 0xFFFF) {
    throw std::invalid_argument(
        fmt::format("The character U+{:X} needs two UTF-16 units; read it with ReadChars", unsigned(cp)));
  }
  stream_->Skip(length);
  return char16_t(cp);
}

// Unlike ReadChar, stops quietly at the end of the stream or at an incomplete character, which
// stays unread.
std::u16string BinaryReader::ReadChars(int count) {
  if (count < 0) throw std::out_of_range("ReadChars count must not be negative");
  if (stream_->IsClosed()) throw std::logic_error("Cannot access a closed stream.");
  std::u16string out;
  while (int(out.size()) < count) {
    auto rest = stream_->Remaining();
    if (rest.empty()) break;
    int length;
    bool complete;
    char32_t cp = utf8::Decode(rest.data(), rest.size(), length, complete);
    if (!complete) break;
    if (cp > 0xFFFF) {
      // A pair is never split: with room for one unit only, the character stays in the stream and
      // the result is one unit short.
      if (int(out.size()) + 2 > count) break;
      // U+1F600 leaves 0xF600 here, which gives the units 0xD83D and 0xDE00.
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
    stream_->Skip(length);
  }
  return out;
}

// Each byte carries seven bits, lowest group first, and its top bit says that another follows.
// 0xAC 0x02 gives 0x2C + (2 << 7) = 300. Five bytes are the limit.
int32_t BinaryReader::Read7BitEncodedInt() {
  int64_t start = stream_->Position();
  uint32_t value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    int b = stream_->ReadByte();
    if (b < 0) {
      stream_->SetPosition(start);
      Need(int(stream_->Length() - start) + 1);  // throws
    }
    value |= uint32_t(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return int32_t(value);
  }
  stream_->SetPosition(start);
  throw std::invalid_argument("Too many bytes in what should have been a 7-bit encoded integer");
}

std::string BinaryReader::ReadString() {
  int64_t start = stream_->Position();
  int32_t length = Read7BitEncodedInt();
  if (length < 0) {
    stream_->SetPosition(start);
    throw std::invalid_argument(fmt::format("Invalid string length {}", length));
  }
  // The length prefix is already consumed, so the position goes back to before it. Need then gets
  // one byte more than is left and is sure to throw.
  if (stream_->Length() - stream_->Position() < length) {
    stream_->SetPosition(start);
    Need(int(stream_->Length() - start) + 1);  // throws
  }
  auto rest = stream_->Remaining();
  std::string out(reinterpret_cast<const char*>(rest.data()), size_t(length));
  stream_->Skip(length);
  return out;
}

Bytes BinaryReader::ReadBytes(int count) {
  if (count < 0) throw std::out_of_range("ReadBytes count must not be negative");
  if (stream_->IsClosed()) throw std::logic_error("Cannot access a closed stream.");
  int n = int(std::min<int64_t>(count, stream_->Length() - stream_->Position()));
  // An empty result does not draw on the pool.
  if (n == 0) return NewBytes(0);
  Bytes out = StreamBufferPool::GetBuffer(n);
  stream_->Read(out->Data(), n);
  return out;
}

}  // namespace CustomDataStruct
