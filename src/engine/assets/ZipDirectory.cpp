/*
 * Finds the end record of a zip archive by searching backwards, then walks the central directory
 * it points to and checks each record against its local header. One failed check gives up the
 * whole archive, so a caller never gets a partial list. Offsets are held in 64 bits, so sums of
 * the 32-bit and 16-bit fields cannot wrap.
 */
#include "engine/assets/ZipDirectory.h"

namespace engine {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr uint16_t kEncryptedFlag = 1 << 0;
constexpr uint16_t kUtf8Flag = 1 << 11;
constexpr uint32_t kZip64Marker = 0xFFFFFFFFu;

struct Reader {
  std::string_view bytes;
  // Subtracting from the size instead of adding at and n keeps huge values from wrapping past the
  // check.
  bool Has(uint64_t at, uint64_t n) const { return at <= bytes.size() && n <= bytes.size() - at; }
  uint16_t U16(uint64_t at) const { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); }
  uint32_t U32(uint64_t at) const { return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16; }
};

bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (uint8_t(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<ZipEntryRecord>> ReadZipDirectory(std::string_view archive) {
  const Reader r{archive};
  if (archive.size() < kEndSize) return std::nullopt;
  // The end record, followed only by its comment.
  std::optional<uint64_t> end;
  // The comment length is a 16-bit field, so the end record starts at most 22 + 65535 bytes before
  // the end.
  const uint64_t lowest = archive.size() > kEndSize + 0xFFFF ? archive.size() - kEndSize - 0xFFFF : 0;
  // The decrement happens before the body, so the unsigned index also reaches lowest: 22 bytes
  // start at 1 and test position 0.
  for (uint64_t at = archive.size() - kEndSize + 1; at-- > lowest;) {
    // The comment must end exactly with the archive, which rules out most chance signatures inside
    // a comment.
    if (r.U32(at) == kEndSignature && at + kEndSize + r.U16(at + 20) == archive.size()) {
      end = at;
      break;
    }
  }
  if (!end) return std::nullopt;
  const uint16_t count = r.U16(*end + 10);
  const uint64_t directorySize = r.U32(*end + 12), directory = r.U32(*end + 16);
  if (r.U16(*end + 4) != 0 || r.U16(*end + 6) != 0 || r.U16(*end + 8) != count) return std::nullopt;  // one disk
  if (directory == kZip64Marker || directory + directorySize != *end) return std::nullopt;

  std::vector<ZipEntryRecord> entries;
  entries.reserve(count);
  uint64_t at = directory;
  for (uint16_t i = 0; i < count; ++i) {
    if (!r.Has(at, kCentralSize) || at + kCentralSize > *end || r.U32(at) != kCentralSignature) return std::nullopt;
    ZipEntryRecord e;
    const uint16_t flags = r.U16(at + 8);
    e.method = r.U16(at + 10);
    e.crc = r.U32(at + 16);
    e.dataSize = r.U32(at + 20);
    e.size = r.U32(at + 24);
    const uint16_t nameLength = r.U16(at + 28), extraLength = r.U16(at + 30), commentLength = r.U16(at + 32);
    const uint64_t local = r.U32(at + 42);
    if (e.dataSize == kZip64Marker || e.size == kZip64Marker || local == kZip64Marker) return std::nullopt;
    if ((flags & kEncryptedFlag) || (e.method != 0 && e.method != 8)) return std::nullopt;
    if (e.method == 0 && e.dataSize != e.size) return std::nullopt;
    const uint64_t next = at + kCentralSize + nameLength + extraLength + commentLength;
    if (next > *end) return std::nullopt;
    e.name = std::string(archive.substr(at + kCentralSize, nameLength));
    if (!(flags & kUtf8Flag) && !IsAscii(e.name)) return std::nullopt;  // a legacy code page

    if (!r.Has(local, kLocalSize) || r.U32(local) != kLocalSignature) return std::nullopt;
    // The local extra field may differ in length from the directory's, so the data offset uses the
    // local length.
    const uint16_t localName = r.U16(local + 26), localExtra = r.U16(local + 28);
    if (localName != nameLength || !r.Has(local + kLocalSize, localName) ||
        archive.substr(local + kLocalSize, localName) != e.name) {
      return std::nullopt;
    }
    e.dataOffset = local + kLocalSize + localName + localExtra;
    if (e.dataOffset > directory || e.dataSize > directory - e.dataOffset) return std::nullopt;
    entries.push_back(std::move(e));
    at = next;
  }
  // The counted records must fill the directory exactly, with no bytes left over.
  if (at != *end) return std::nullopt;
  return entries;
}

}  // namespace engine
