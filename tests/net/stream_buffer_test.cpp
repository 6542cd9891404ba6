/*
 * Pins down the byte format of the binary writer, the UTF-8 to UTF-16 conversion, the matching
 * reads, and the limits of the stream buffer beneath them. Multi-byte numbers are expected with
 * the least significant byte first. Reader and writer work on the same array and share one
 * position, so written output is the array up to that position, and reading back needs a rewind
 * first. Most checks are tables of cases, each run on a fresh buffer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/buffers/BinaryWriterExtensions.h"
#include "net/buffers/StreamBuffer.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/buffers/Utf8.h"

using namespace CustomDataStruct;

namespace {

// Copies the bytes from the start up to the current position. It must run before any rewind,
// because after one the result would be empty.
std::vector<uint8_t> Written(StreamBuffer& sb) {
  auto& bytes = *sb.GetBuffer();
  return {bytes.Data(), bytes.Data() + sb.Position()};
}

// Returns the message of whatever standard exception `fn` throws. The marker text for a normal
// return keeps a missing failure from matching an expected message.
std::string ThrowText(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no failure)";
}

// Signed values are two's complement, so the short -2 is FE FF. The float 1.0 is 0x3F800000,
// stored as 00 00 80 3F. A decimal takes 16 bytes, with the scale in byte 14 and the sign in byte
// 15. WriteString puts a byte count in front, 3 for "hé", while WriteChars writes no length at
// all.
TEST(BinaryWriterExtensions, EachNamedWriteUsesItsEncoding) {
  // columns: operation, expected bytes
  struct Case {
    const char* name;
    std::function<void(BinaryWriter&)> write;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"WriteByte", [](auto& w) { BinaryWriterExtensions::WriteByte(w, 0xFE); }, {0xFE}},
      {"WriteSbyte", [](auto& w) { BinaryWriterExtensions::WriteSbyte(w, -2); }, {0xFE}},
      {"WriteBool", [](auto& w) { BinaryWriterExtensions::WriteBool(w, true); BinaryWriterExtensions::WriteBool(w, false); }, {1, 0}},
      {"WriteShort", [](auto& w) { BinaryWriterExtensions::WriteShort(w, -2); }, {0xFE, 0xFF}},
      {"WriteUShort", [](auto& w) { BinaryWriterExtensions::WriteUShort(w, 0x1234); }, {0x34, 0x12}},
      {"WriteInt", [](auto& w) { BinaryWriterExtensions::WriteInt(w, -2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"WriteUInt", [](auto& w) { BinaryWriterExtensions::WriteUInt(w, 0x12345678u); }, {0x78, 0x56, 0x34, 0x12}},
      {"WriteLong", [](auto& w) { BinaryWriterExtensions::WriteLong(w, -2); }, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"WriteULong", [](auto& w) { BinaryWriterExtensions::WriteULong(w, 0x0102030405060708ull); }, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"WriteFloat", [](auto& w) { BinaryWriterExtensions::WriteFloat(w, 1.0f); }, {0, 0, 0x80, 0x3F}},
      {"WriteDouble", [](auto& w) { BinaryWriterExtensions::WriteDouble(w, -2.0); }, {0, 0, 0, 0, 0, 0, 0, 0xC0}},
      // -1.5 = 15 × 10^-1: integer 15, scale 1, sign bit
      {"WriteDecimal", [](auto& w) { BinaryWriterExtensions::WriteDecimal(w, Decimal::FromDouble(-1.5)); },
       {15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x80}},
      {"WriteChar", [](auto& w) { BinaryWriterExtensions::WriteChar(w, u'\u00E9'); }, {0xC3, 0xA9}},
      {"WriteChars", [](auto& w) { BinaryWriterExtensions::WriteChars(w, u"a\U0001F600"); }, {'a', 0xF0, 0x9F, 0x98, 0x80}},
      {"WriteChars range", [](auto& w) { BinaryWriterExtensions::WriteChars(w, u"abcd", 1, 2); }, {'b', 'c'}},
      {"WriteChars lone surrogate", [](auto& w) { BinaryWriterExtensions::WriteChars(w, std::u16string(1, char16_t(0xD800))); },
       {0xEF, 0xBF, 0xBD}},
      {"WriteString", [](auto& w) { BinaryWriterExtensions::WriteString(w, "h\xC3\xA9"); }, {3, 'h', 0xC3, 0xA9}},
      {"WriteBuffer range",
       [](auto& w) {
         ByteArray b(4);
         for (int i = 0; i < 4; ++i) b[i] = uint8_t(i + 1);
         BinaryWriterExtensions::WriteBuffer(w, b);
         // The numbers are a start and a count: from 1 2 3 4 this adds 2 3.
         BinaryWriterExtensions::WriteBuffer(w, b, 1, 2);
       },
       {1, 2, 3, 4, 2, 3}},
  };
  for (const Case& c : cases) {
    // A new buffer per row starts at position 0, so Written sees only that row's bytes.
    StreamBuffer sb(64, true, true);
    c.write(sb.binaryWriter());
    EXPECT_EQ(Written(sb), c.bytes) << c.name;
  }
}

TEST(BinaryWriterExtensions, LongStringGetsATwoByteLength) {
  StreamBuffer sb(256, true, true);
  std::string twoHundred;
  for (int i = 0; i < 100; ++i) twoHundred += "\xC3\xA9";  // 100 characters, 200 UTF-8 bytes
  BinaryWriterExtensions::WriteString(sb.binaryWriter(), twoHundred);
  auto bytes = Written(sb);
  ASSERT_EQ(bytes.size(), 202u);
  // The length counts bytes, not characters, and is stored seven bits at a time, low bits first.
  // 200 leaves 0x48 in the low seven bits, plus 0x80 for "more follows", giving 0xC8; the
  // remaining 200 >> 7 is 0x01.
  EXPECT_EQ(bytes[0], 0xC8);
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(std::string(bytes.begin() + 2, bytes.end()), twoHundred);
}

// A Lua string becomes characters for WriteChars: UTF-16 units, a code point above
// U+FFFF as its pair, every byte of a malformed or cut-off sequence as U+FFFD; writing
// them gives the same UTF-8 back for well-formed text.
TEST(Utf8, TextBecomesUtf16UnitsAndWritesBackAsItWas) {
  // columns: UTF-8 bytes, the UTF-16 units
  const std::pair<std::string, std::u16string> cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"h\xC3\xA9\xE2\x82\xAC", u"h\u00E9\u20AC"},
      {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xC3", u"\uFFFD"},                     // cut off
      {"\xE2\x82", u"\uFFFD\uFFFD"},           // cut off after two bytes
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate is no character
      {"\xC0\xAF", u"\uFFFD\uFFFD"},           // an overlong form
  };
  for (const auto& [utf8, units] : cases) {
    EXPECT_EQ(utf8::ToUtf16(utf8), units) << utf8;
    // Replaced bytes cannot be written back as they were: FF became U+FFFD, which encodes as EF BF
    // BD.
    if (units.find(u'\uFFFD') != std::u16string::npos) continue;
    StreamBuffer sb(16, true, true);
    BinaryWriterExtensions::WriteChars(sb.binaryWriter(), utf8::ToUtf16(utf8));
    const std::vector<uint8_t> written = Written(sb);
    EXPECT_EQ(std::string(written.begin(), written.end()), utf8);
  }
}

// The numbers are large enough to expose a wrong sign or width: 200 read as a signed byte would be
// -56, and 60000 read as a signed short would be -5536. Nothing in the stream marks a value's
// type, so the reads must follow the order of the writes exactly.
TEST(BinaryReader, ReadsBackWhatTheWriterWrote) {
  StreamBuffer sb(128, true, true);
  auto& w = sb.binaryWriter();
  w.Write(true);
  w.Write(uint8_t(200));
  w.Write(int8_t(-100));
  w.Write(int16_t(-30000));
  w.Write(uint16_t(60000));
  w.Write(int32_t(-2000000000));
  w.Write(uint32_t(4000000000u));
  w.Write(int64_t(-9000000000000000000ll));
  w.Write(uint64_t(18000000000000000000ull));
  w.Write(3.25f);
  w.Write(-1e300);
  w.Write(Decimal::FromInt64(-123456789, 4));
  w.Write(u'\u20AC');
  w.Write(std::u16string_view(u"x\U0001F600"));
  w.Write(std::string_view("text"));
  // Moves the shared position back to the start; without it the reader would begin after the last
  // written value.
  sb.ResetStream();
  auto& r = sb.binaryReader();
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_EQ(r.ReadByte(), 200);
  EXPECT_EQ(r.ReadSByte(), -100);
  EXPECT_EQ(r.ReadInt16(), -30000);
  EXPECT_EQ(r.ReadUInt16(), 60000);
  EXPECT_EQ(r.ReadInt32(), -2000000000);
  EXPECT_EQ(r.ReadUInt32(), 4000000000u);
  EXPECT_EQ(r.ReadInt64(), -9000000000000000000ll);
  EXPECT_EQ(r.ReadUInt64(), 18000000000000000000ull);
  EXPECT_EQ(r.ReadSingle(), 3.25f);
  EXPECT_EQ(r.ReadDouble(), -1e300);
  Decimal d = r.ReadDecimal();
  EXPECT_EQ(d, Decimal::FromInt64(-123456789, 4));
  EXPECT_DOUBLE_EQ(d.ToDouble(), -12345.6789);
  EXPECT_EQ(r.ReadChar(), u'\u20AC');
  // The count is in UTF-16 units, not characters: one for x and two for the emoji's surrogate
  // pair. It has to be given because the characters were written without a length.
  EXPECT_EQ(r.ReadChars(3), u"x\U0001F600");
  EXPECT_EQ(r.ReadString(), "text");
  // Past the end: a clear failure, and the position stays where the value began.
  int64_t at = sb.Position();
  // Leaves two bytes, while an int32 needs four.
  sb.SetPosition(sb.size() - 2);
  EXPECT_THROW(r.ReadInt32(), std::out_of_range);
  EXPECT_EQ(sb.Position(), sb.size() - 2);
  (void)at;
}

TEST(StreamBuffer, FlagsGuardTheViews) {
  // columns: canWrite, canRead, which view, failure text ("" = allowed)
  struct Case {
    bool canWrite, canRead;
    int view;  // 0 stream, 1 reader, 2 writer
    std::string failure;
  } cases[] = {
      {false, false, 0, "The stream buffer can not read and can not write!"},
      {true, false, 1, "The stream buffer can not read!"},
      {false, true, 2, "The stream buffer can not write!"},
      {false, true, 1, ""},
      {true, false, 2, ""},
      {false, true, 0, ""},
  };
  for (const Case& c : cases) {
    StreamBuffer sb(8, c.canWrite, c.canRead);
    std::string text = ThrowText([&] {
      // The raw stream needs only one of the two flags; it is refused when both are off.
      if (c.view == 0) sb.memStream();
      if (c.view == 1) sb.binaryReader();
      if (c.view == 2) sb.binaryWriter();
      // Reached only when the view was handed over, so an allowed case yields the empty text used
      // in the table.
      throw std::runtime_error("");
    });
    EXPECT_EQ(text, c.failure) << c.canWrite << c.canRead << c.view;
  }
  EXPECT_EQ(ThrowText([] { StreamBuffer sb(0, true, true); }), "expectedSize must > 0!");
}

TEST(StreamBuffer, CopiesHandleOverlapAndRejectBadRanges) {
  StreamBuffer sb(8, true, true);
  for (int i = 0; i < 8; ++i) (*sb.GetBuffer())[i] = uint8_t(i);
  // The arguments are source, source start, destination start and length. 0 1 2 3 4 5 6 7 becomes
  // 2 3 4 5 6 7 6 7.
  sb.CopyFrom(*sb.GetBuffer(), 2, 0, 6);  // the in-place move a receive buffer does
  EXPECT_EQ(std::vector<uint8_t>(sb.GetBuffer()->Data(), sb.GetBuffer()->Data() + 6), (std::vector<uint8_t>{2, 3, 4, 5, 6, 7}));
  sb.CopyFrom(*sb.GetBuffer(), 0, 1, 7);  // overlapping the other way: 2 2 3 4 5 6 7 6
  EXPECT_EQ((*sb.GetBuffer())[1], 2);
  // A plain front-to-back copy would have spread the first 2 over the whole range and left 2 here.
  EXPECT_EQ((*sb.GetBuffer())[7], 6);
  ByteArray out(4);
  sb.CopyTo(out, 4, 0, 4);
  EXPECT_EQ(out[0], 5);
  // 6 + 4 runs past the 8 bytes of the buffer, although `out` has room for all four.
  EXPECT_THROW(sb.CopyTo(out, 6, 0, 4), std::out_of_range);
  // Here the source range is valid and the destination range, 6 + 4, is too long.
  EXPECT_THROW(sb.CopyFrom(out, 0, 6, 4), std::out_of_range);
}

TEST(StreamBuffer, AFullBufferRefusesAWriteAndKeepsItsPosition) {
  StreamBuffer sb(6, true, true);
  auto& w = sb.binaryWriter();
  w.Write(int32_t(1));
  EXPECT_THROW(w.Write(int32_t(2)), std::out_of_range);
  EXPECT_EQ(sb.Position(), 4);
  // Two bytes are left, so this fits only because the refused write did not move the position.
  w.Write(int16_t(3));
  EXPECT_EQ(sb.Position(), 6);
}

TEST(StreamBuffer, DisposedViewsFailInsteadOfDangling) {
  StreamBuffer sb(8, true, true);
  auto& w = sb.binaryWriter();
  // Shares ownership of the writer, so the object survives Dispose and its behaviour afterwards
  // can be checked.
  auto keep = w.shared_from_this();
  sb.Dispose();
  EXPECT_EQ(sb.size(), 0);
  EXPECT_THROW(keep->Write(int32_t(1)), std::logic_error);
}

TEST(StreamBuffer, ToArrayCopiesIntoPooledArrays) {
  // These tests have no pool fixture. Leftover arrays of length 3 could be handed out ahead of
  // `part` and break the address check below.
  StreamBufferPool::Clear();
  StreamBuffer sb(8, true, true);
  // Low byte first, so the array holds 1 to 8 and index i holds i + 1.
  sb.binaryWriter().Write(uint64_t(0x0807060504030201ull));
  Bytes all = sb.ToArray();
  Bytes part = sb.ToArray(2, 3);
  ASSERT_EQ(all->Length(), 8);
  EXPECT_EQ((*all)[7], 8);
  ASSERT_EQ(part->Length(), 3);
  EXPECT_EQ((*part)[0], 3);
  EXPECT_NE(all.get(), sb.GetBuffer().get());
  StreamBufferPool::RecycleBuffer(part);
  EXPECT_EQ(sb.ToArray(0, 3).get(), part.get());
  // 6 + 3 is one byte past the end.
  EXPECT_THROW(sb.ToArray(6, 3), std::out_of_range);
}

}  // namespace
