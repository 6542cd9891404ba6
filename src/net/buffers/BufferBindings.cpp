// The script-visible surface of the pooled buffers (CustomDataStruct).

#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/reflect/ClassBuilder.h"
#include "net/buffers/BinaryReader.h"
#include "net/buffers/BinaryWriter.h"
#include "net/buffers/BinaryWriterExtensions.h"
#include "net/buffers/ByteArray.h"
#include "net/buffers/MemoryStream.h"
#include "net/buffers/StreamBuffer.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/buffers/Utf16Stack.h"
#include "net/buffers/Utf8.h"

namespace CustomDataStruct {

namespace {
// Checked indexing for scripts: a bad index is a Lua error, never a stray write.
void CheckIndex(const ByteArray& a, int i) {
  // ByteArray's operator[] does no check of its own, so this has to run before it. With a length
  // of 4, index 3 passes and 4 throws; an empty array rejects every index.
  if (i < 0 || i >= a.Length()) throw std::out_of_range("index " + std::to_string(i) + " is outside the array");
}

// A new (not pooled) array holding a copy of the bytes; null when they are more than an
// array's 32-bit length can hold.
Bytes CopyOf(std::span<const uint8_t> bytes) {
  if (bytes.size() > size_t(std::numeric_limits<int>::max())) return nullptr;
  Bytes b = NewBytes(int(bytes.size()));
  // An empty ByteArray has a null Data(), and memcpy must not be given a null pointer even for
  // zero bytes.
  if (!bytes.empty()) std::memcpy(b->Data(), bytes.data(), bytes.size());
  return b;
}

// Takes 64-bit values so that the sum of two int arguments cannot overflow: 2147483647 + 1 stays
// positive here and fails the comparison. An empty range at the very end (offset equal to size,
// length 0) passes. The end shown in the message is exclusive.
void CheckRange(const char* what, int64_t offset, int64_t length, int64_t size) {
  if (offset < 0 || length < 0 || offset + length > size) {
    throw std::out_of_range(fmt::format("{} range {}..{} is outside 0..{}", what, offset, offset + length, size));
  }
}

// UTF-16 units as UTF-8 (a pair joined; a lone surrogate as U+FFFD), as the writer encodes them.
std::string ToUtf8(const std::u16string& units) {
  std::string out;
  uint8_t bytes[4];
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (utf8::IsHighSurrogate(units[i]) && i + 1 < units.size() && utf8::IsLowSurrogate(units[i + 1])) {
      // Each half of a pair carries ten bits. For D83D DE00, 0x3D << 10 is 0xF400, the low half
      // adds 0x200, and with 0x10000 the result is U+1F600.
      cp = 0x10000 + ((char32_t(units[i]) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
      // The low half is already part of cp; without this step the next round would see it as a
      // lone surrogate and add a U+FFFD.
      ++i;
    } else if (utf8::IsSurrogate(units[i])) {
      cp = utf8::kReplacement;
    }
    // Encode fills bytes and returns how many it used, and it runs before append reads them
    // because it is one of append's arguments.
    out.append(reinterpret_cast<const char*>(bytes), size_t(utf8::Encode(cp, bytes)));
  }
  return out;
}
}  // namespace

// Scripts reach the elements in two ways: through the indexer, and through Get and Set, which call
// CheckIndex themselves. Arrays made by the constructor, by FromString or by the conversion in
// Bytes are new ones that do not come from the pool.
void ByteArray::Bind(engine::reflect::ClassBuilder<ByteArray>& c) {
  c.Namespace("CustomDataStruct")
      .Doc("A fixed-length byte array shared by reference (pooled arrays keep their identity). arr[i] from 0 "
           "(0..255), arr[i] = v, #arr and arr.Length; an index outside 0 ..< Length is an error. Bytes to every "
           "parameter that takes bytes; a parameter of this class that only reads it takes an Engine.ByteArray or "
           "a Lua string as a copy.");
  // The one byte type of scripts: the engine's bytes parameters read these arrays, and
  // this class's read-only parameters copy the engine's bytes and Lua strings.
  c.Bytes([](ByteArray& a) { return a.Span(); }, [](std::span<const uint8_t> bytes) { return CopyOf(bytes); });
  // A negative length from a script becomes an empty array here, before the ByteArray constructor
  // can assert on it.
  c.Constructor([](int length) { return NewBytes(length < 0 ? 0 : length); }).Params({"length"});
  // The two element accessors index directly and narrow i to int, so they need an index already
  // known to lie in 0 ..< Length; the length accessor is registered together with them.
  c.Indexer([](ByteArray& a) { return a.Length(); }, [](ByteArray& a, int64_t i) -> int { return a[int(i)]; },
            [](ByteArray& a, int64_t i, uint8_t v) { a[int(i)] = v; });
  c.Property("Length", [](ByteArray& a) { return a.Length(); });
  c.Method("Get", [](ByteArray& a, int i) -> int {
     CheckIndex(a, i);
     return a[i];
   }).Params({"index"});
  c.Method("Set", [](ByteArray& a, int i, uint8_t v) {
     CheckIndex(a, i);
     a[i] = v;
   }).Params({"index", "value"});
  // The length is passed explicitly, so zero bytes survive: an array of 65, 0, 66 becomes a string
  // of three bytes and does not stop at the first.
  c.Method("ToString", [](ByteArray& a) { return std::string(reinterpret_cast<const char*>(a.Data()), size_t(a.Length())); })
      .Doc("a Lua string of the same bytes");
  // The bytes are copied, so the array does not depend on the lifetime of the Lua string. A string
  // too long for an int length gives null.
  c.Static("FromString", [](std::string_view s) { return CopyOf({reinterpret_cast<const uint8_t*>(s.data()), s.size()}); })
      .Params({"s"})
      .Doc("a new array holding the bytes of a Lua string");
}

// Only the calls that are not typed writes are bound on the writer itself; scripts write typed
// values through the static methods of BinaryWriterExtensions, with the writer as first argument.
void BinaryWriter::Bind(engine::reflect::ClassBuilder<BinaryWriter>& c) {
  c.Namespace("CustomDataStruct").Doc("Writes values in the standard binary encoding (see BinaryWriterExtensions).");
  c.Method("Flush", &BinaryWriter::Flush);
  c.Method("Write7BitEncodedInt", &BinaryWriter::Write7BitEncodedInt).Params({"value"});
}

// Methods whose parameters can be taken from Lua as they are get bound directly. WriteDecimal,
// WriteChar and WriteChars go through lambdas that convert a Lua number or string first, so a
// failed conversion throws before anything is written.
void BinaryWriterExtensions::Bind(engine::reflect::ClassBuilder<BinaryWriterExtensions>& c) {
  using X = BinaryWriterExtensions;
  c.Namespace("CustomDataStruct").Doc("Named writes on a binary writer, one per encoding.");
  // These are the parameter types of WriteChar, WriteChars and WriteDecimal, which the lambdas
  // below replace with int64_t, std::string_view and double in the bound signatures.
  c.HotfixTypes<char16_t, std::u16string_view, const Decimal&>();  // bound through wrappers
  c.Static("WriteByte", &X::WriteByte).Params({"writer", "value"});
  c.Static("WriteSbyte", &X::WriteSbyte).Params({"writer", "value"});
  c.Static("WriteBool", &X::WriteBool).Params({"writer", "value"});
  c.Static("WriteShort", &X::WriteShort).Params({"writer", "value"});
  c.Static("WriteUShort", &X::WriteUShort).Params({"writer", "value"});
  c.Static("WriteInt", &X::WriteInt).Params({"writer", "value"});
  c.Static("WriteUInt", &X::WriteUInt).Params({"writer", "value"});
  c.Static("WriteLong", &X::WriteLong).Params({"writer", "value"});
  c.Static("WriteULong", &X::WriteULong).Params({"writer", "value"});
  c.Static("WriteFloat", &X::WriteFloat).Params({"writer", "value"});
  c.Static("WriteDouble", &X::WriteDouble).Params({"writer", "value"});
  // FromDouble keeps 15 significant digits and throws for NaN, infinities and magnitudes from
  // about 7.9e28 up.
  c.Static("WriteDecimal", [](BinaryWriter& w, double v) { X::WriteDecimal(w, Decimal::FromDouble(v)); })
      .Params({"writer", "value"})
      .Doc("a Lua number as a 16-byte decimal");
  c.Static("WriteChar", [](BinaryWriter& w, int64_t v) {
     // The parameter is 64 bits wide so that this test sees the value before it is narrowed; a
     // direct cast would turn 0x10041 into 0x0041 and write the wrong character silently.
     if (v < 0 || v > 0xFFFF) {
       throw std::out_of_range(fmt::format("WriteChar writes a UTF-16 unit, 0 to 0xFFFF: {} does not fit one UTF-16 unit; "
                                           "write characters beyond U+FFFF with WriteChars",
                                           v < 0 ? fmt::format("{}", v) : fmt::format("0x{:X}", v)));
     }
     X::WriteChar(w, char16_t(v));
   })
      .Params({"writer", "value"})
      .Doc("one UTF-16 unit (0 to 0xFFFF, not half of a surrogate pair) as UTF-8; any other value is an error");
  // Characters from Lua are a Lua string, taken as UTF-8 (a malformed byte counts as
  // U+FFFD); index and count count its UTF-16 units, as BinaryReader.ReadChars does.
  c.Static("WriteChars", [](BinaryWriter& w, std::string_view chars) { X::WriteChars(w, utf8::ToUtf16(chars)); })
      .Params({"writer", "chars"})
      .Doc("the characters of a Lua string as UTF-8, no length (a byte that is not UTF-8 is written as U+FFFD)");
  // index and count apply to the converted UTF-16 text, not to the bytes of the Lua string. For
  // "a", U+1F600, "b" there are four units, and "b" is at index 3 although it is byte 5.
  c.Static("WriteChars", [](BinaryWriter& w, std::string_view chars, int index, int count) {
     X::WriteChars(w, utf8::ToUtf16(chars), index, count);
   })
      .Params({"writer", "chars", "index", "count"})
      .Doc("`count` characters of a Lua string from `index` (both in UTF-16 units, as ReadChars counts; one unit per "
           "character up to U+FFFF, two beyond) as UTF-8, no length; a range outside the string is an error, half of "
           "a pair is written as U+FFFD");
  c.Static("WriteString", &X::WriteString).Params({"writer", "value"});
  // WriteBuffer is overloaded, so its bare address is ambiguous; the cast names the signature to
  // bind.
  c.Static("WriteBuffer", static_cast<void (*)(BinaryWriter&, const ByteArray&)>(&X::WriteBuffer)).Params({"writer", "buffer"});
  c.Static("WriteBuffer", static_cast<void (*)(BinaryWriter&, const ByteArray&, int, int)>(&X::WriteBuffer))
      .Params({"writer", "buffer", "index", "count"});
}

void StreamBuffer::Bind(engine::reflect::ClassBuilder<StreamBuffer>& c) {
  c.Namespace("CustomDataStruct").Doc("A fixed-size byte buffer with a stream view, a binary reader and writer.");
  // Builds a new stream directly, without asking StreamBufferPool for one; GetStream is the pooled
  // way.
  c.Constructor([](int size, bool canWrite, bool canRead) { return std::make_shared<StreamBuffer>(size, canWrite, canRead); })
      .Params({"bufferSize", "canWrite", "canRead"});
  c.Property("canWrite", &StreamBuffer::canWrite);
  c.Property("canRead", &StreamBuffer::canRead);
  c.Property("size", &StreamBuffer::size);
  // The explicit reference return type matters in these three properties: without it the lambda
  // would return by value, and a script would work on a copy with a position of its own.
  c.Property("memStream", [](StreamBuffer& s) -> MemoryStream& { return s.memStream(); });
  c.Property("binaryReader", [](StreamBuffer& s) -> BinaryReader& { return s.binaryReader(); });
  c.Property("binaryWriter", [](StreamBuffer& s) -> BinaryWriter& { return s.binaryWriter(); });
  c.Method("Position", &StreamBuffer::Position);
  c.Method("SetPosition", &StreamBuffer::SetPosition).Params({"offset"});
  c.Method("CopyFrom", &StreamBuffer::CopyFrom).Params({"src", "srcOffset", "dstOffest", "length"});
  c.Method("CopyTo", &StreamBuffer::CopyTo).Params({"dst", "srcOffset", "dstOffest", "length"});
  // The engine's bytes are written in place: a copy of them would lose the bytes copied.
  c.Method("CopyTo", [](StreamBuffer& s, std::vector<uint8_t>& dst, int srcOffset, int dstOffest, int length) {
     // Both ranges are checked before any byte moves, so a bad call leaves dst unchanged.
     CheckRange("Source", srcOffset, length, s.size());
     CheckRange("Destination", dstOffest, length, int64_t(dst.size()));
     // An empty vector may have a null data(), so a zero length skips the copy.
     if (length > 0) std::memmove(dst.data() + dstOffest, s.GetBuffer()->Data() + srcOffset, size_t(length));
   }).Params({"dst", "srcOffset", "dstOffest", "length"});
  c.Method("ToArray", static_cast<Bytes (StreamBuffer::*)()>(&StreamBuffer::ToArray)).Doc("a pooled copy of the whole buffer");
  c.Method("ToArray", static_cast<Bytes (StreamBuffer::*)(int, int)>(&StreamBuffer::ToArray))
      .Params({"start", "length"})
      .Doc("a pooled copy of `length` bytes from `start`");
  c.Method("GetBuffer", [](StreamBuffer& s) { return s.GetBuffer(); });
  c.Method("ClearBuffer", &StreamBuffer::ClearBuffer);
  c.Method("ResetStream", &StreamBuffer::ResetStream);
  c.Method("Dispose", &StreamBuffer::Dispose);
}

// Scripts get single-byte access and the position; the calls that take raw pointers, and Close,
// are not bound.
void MemoryStream::Bind(engine::reflect::ClassBuilder<MemoryStream>& c) {
  c.Namespace("CustomDataStruct").Doc("A seekable stream over the whole of one byte array; it never grows.");
  c.Property("Length", [](MemoryStream& m) { return m.Length(); });
  // Assignment goes through SetPosition, so a closed stream or a value outside 0..Length throws.
  // Length itself is allowed and means the end.
  c.Property("Position", [](MemoryStream& m) { return m.Position(); }, [](MemoryStream& m, int64_t p) { m.SetPosition(p); });
  c.Method("ReadByte", [](MemoryStream& m) { return m.ReadByte(); }).Doc("the next byte, or -1 at the end");
  c.Method("WriteByte", [](MemoryStream& m, uint8_t v) { m.WriteByte(v); }).Params({"value"});
  // The lambda returns the shared pointer by value, so the script's reference keeps the array
  // alive even after the stream is gone.
  c.Method("GetBuffer", [](MemoryStream& m) { return m.GetBuffer(); }).Doc("the array itself, not a copy");
}

void BinaryReader::Bind(engine::reflect::ClassBuilder<BinaryReader>& c) {
  using R = BinaryReader;
  c.Namespace("CustomDataStruct").Doc("Reads values in the binary writer's encoding; reading past the end is an error.");
  c.Method("ReadBoolean", [](R& r) { return r.ReadBoolean(); });
  c.Method("ReadByte", [](R& r) { return r.ReadByte(); });
  c.Method("ReadSByte", [](R& r) { return r.ReadSByte(); });
  c.Method("ReadInt16", [](R& r) { return r.ReadInt16(); });
  c.Method("ReadUInt16", [](R& r) { return r.ReadUInt16(); });
  c.Method("ReadInt32", [](R& r) { return r.ReadInt32(); });
  c.Method("ReadUInt32", [](R& r) { return r.ReadUInt32(); });
  c.Method("ReadInt64", [](R& r) { return r.ReadInt64(); });
  c.Method("ReadUInt64", [](R& r) { return r.ReadUInt64(); });
  c.Method("ReadSingle", [](R& r) { return r.ReadSingle(); });
  c.Method("ReadDouble", [](R& r) { return r.ReadDouble(); });
  // A double holds about 15 to 17 significant digits, so a decimal with more than that loses its
  // last ones here.
  c.Method("ReadDecimal", [](R& r) { return r.ReadDecimal().ToDouble(); }).Doc("a 16-byte decimal as a Lua number");
  // Returned as a number, the same form that WriteChar takes from scripts.
  c.Method("ReadChar", [](R& r) { return int(r.ReadChar()); }).Doc("one UTF-16 unit");
  // If the units end with the first half of a pair, ToUtf8 puts U+FFFD in its place.
  c.Method("ReadChars", [](R& r, int count) { return ToUtf8(r.ReadChars(count)); })
      .Params({"count"})
      .Doc("`count` UTF-16 units as a UTF-8 Lua string");
  c.Method("ReadString", [](R& r) { return r.ReadString(); });
  // The script owns the returned array for as long as it needs it and can give it back with
  // StreamBufferPool.RecycleBuffer.
  c.Method("ReadBytes", [](R& r, int count) { return r.ReadBytes(count); }).Params({"count"}).Doc("a pooled array");
  c.Method("Read7BitEncodedInt", [](R& r) { return r.Read7BitEncodedInt(); });
}

void StreamBufferPool::Bind(engine::reflect::ClassBuilder<StreamBufferPool>& c) {
  using P = StreamBufferPool;
  c.Namespace("CustomDataStruct").Doc("The process-wide pool of stream buffers and byte arrays by exact size.");
  c.Constant("BUFFER_POOL_SIZE", P::BUFFER_POOL_SIZE);
  c.Static("GetStream", &P::GetStream).Params({"expectedSize", "canWrite", "canRead"});
  c.Static("RecycleStream", &P::RecycleStream).Params({"stream"});
  // The three GetBuffer overloads share one script name and differ in their arguments: a size, a
  // whole stream, or a range of one.
  c.Static("GetBuffer", static_cast<Bytes (*)(int)>(&P::GetBuffer)).Params({"expectedSize"});
  c.Static("GetBuffer", static_cast<Bytes (*)(StreamBuffer&)>(&P::GetBuffer)).Params({"streamBuffer"});
  c.Static("GetBuffer", static_cast<Bytes (*)(StreamBuffer&, int, int)>(&P::GetBuffer)).Params({"streamBuffer", "start", "length"});
  c.Static("DeepCopy", &P::DeepCopy).Params({"bytes"});
  // The script's variable still refers to the same array after this call, and the pool may hand
  // that array out again, so it must not be used afterwards.
  c.Static("RecycleBuffer", &P::RecycleBuffer).Params({"buffer"});
  c.StaticProperty("streamCount", &P::streamCount);
  c.StaticProperty("bufferCount", &P::bufferCount);
}

}  // namespace CustomDataStruct
