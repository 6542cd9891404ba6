/*
 * Encodes values into little-endian or UTF-8 bytes and appends them to a shared MemoryStream, in
 * the layout that BinaryReader decodes. Small values are put together in a local array first and
 * reach the stream in one write. The writer itself buffers nothing between calls.
 */
#include "net/buffers/BinaryWriter.h"

#include "engine/hotfix/AnyThread.h"

#include <fmt/format.h>

#include <bit>
#include <stdexcept>

#include "net/buffers/Utf8.h"

namespace CustomDataStruct {

BinaryWriter::BinaryWriter(std::shared_ptr<MemoryStream> stream) : stream_(std::move(stream)) {
  if (!stream_) throw std::invalid_argument("BinaryWriter needs a stream");
}

void BinaryWriter::Write(float value) { WriteLittleEndian(std::bit_cast<uint32_t>(value)); }
void BinaryWriter::Write(double value) { WriteLittleEndian(std::bit_cast<uint64_t>(value)); }

// The words go out as lo, mid, hi, flags, the order in which ReadDecimal takes them back.
void BinaryWriter::Write(const Decimal& value) {
  uint8_t bytes[16];
  uint32_t words[4] = {value.lo, value.mid, value.hi, value.flags};
  for (int w = 0; w < 4; ++w) {
    for (int i = 0; i < 4; ++i) bytes[w * 4 + i] = uint8_t(words[w] >> (8 * i));
  }
  stream_->Write(bytes, 16);
}

void BinaryWriter::Write(char16_t value) {
  if (utf8::IsSurrogate(value)) {
    throw std::invalid_argument(fmt::format(
        "The character 0x{:04X} is half of a surrogate pair and has no UTF-8 encoding on its own; write the pair as "
        "characters",
        unsigned(value)));
  }
  uint8_t bytes[4];
  stream_->Write(bytes, utf8::Encode(value, bytes));
}

void BinaryWriter::Write(std::u16string_view chars) { Write(chars, 0, int(chars.size())); }

void BinaryWriter::Write(std::u16string_view chars, int index, int count) {
  // The sum is formed in size_t, where two large ints cannot overflow.
  if (index < 0 || count < 0 || size_t(index) + size_t(count) > chars.size()) {
    throw std::out_of_range(fmt::format("Characters {}..{} are outside the {} given", index, index + count, chars.size()));
  }
  // Encode into a small block so that a long text costs few stream writes.
  uint8_t block[256];
  int used = 0;
  for (int i = index; i < index + count; ++i) {
    char32_t cp = chars[size_t(i)];
    // Joins a pair only if its low half lies within the range too; a pair cut off by `count`
    // becomes a replacement character. 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    if (utf8::IsHighSurrogate(char16_t(cp)) && i + 1 < index + count && utf8::IsLowSurrogate(chars[size_t(i) + 1])) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (chars[size_t(i) + 1] - 0xDC00);
      ++i;
    } else if (utf8::IsSurrogate(char16_t(cp))) {
      cp = utf8::kReplacement;
    }
    // A character takes up to four bytes, so the block is emptied once more than 252 of its 256
    // are used.
    if (used > int(sizeof block) - 4) {
      stream_->Write(block, used);
      used = 0;
    }
    used += utf8::Encode(cp, block + used);
  }
  stream_->Write(block, used);
}

// The prefix counts bytes, not characters, as ReadString expects.
void BinaryWriter::Write(std::string_view text) {
  Write7BitEncodedInt(int32_t(text.size()));
  stream_->Write(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
}

void BinaryWriter::Write(const ByteArray& buffer, int index, int count) {
  // Adds in 64 bits, so a large index plus count cannot wrap around and pass the check.
  if (index < 0 || count < 0 || int64_t(index) + count > buffer.Length()) {
    throw std::out_of_range(fmt::format("Bytes {}..{} are outside the array of {}", index, int64_t(index) + count, buffer.Length()));
  }
  stream_->Write(buffer.Data() + index, count);
}

void BinaryWriter::Write7BitEncodedInt(int32_t value) {
  HOTFIX_ANY_THREAD(Write7BitEncodedInt, value);
  // Unsigned, so that the shift brings in zeros and the loop ends for negative values as well;
  // these take all five bytes.
  uint32_t v = uint32_t(value);
  uint8_t bytes[5];
  int n = 0;
  while (v >= 0x80) {
    // The cast keeps the low seven bits and the flag for a following byte: 300 becomes 0xAC, then
    // 0x02.
    bytes[n++] = uint8_t(v | 0x80);
    v >>= 7;
  }
  bytes[n++] = uint8_t(v);
  stream_->Write(bytes, n);
}

void BinaryWriter::Flush() {
  HOTFIX_ANY_THREAD(Flush);
  // Writes go straight to the stream; there is nothing to flush.
}

}  // namespace CustomDataStruct
