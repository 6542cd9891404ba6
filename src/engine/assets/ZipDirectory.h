#pragma once
// Reads the directory of a zip archive held in memory: every entry's name, method, CRC,
// sizes and where its data lies, so that entries can be taken straight from the
// archive's bytes. It follows only plain archives of the kind the bundle writer makes
// and checks everything against the buffer: the end record at the very end, one disk,
// no zip64 records, entries stored or deflated and not encrypted, each local header
// agreeing with its directory record, data inside the buffer and before the directory.
// Anything else gives nothing, and the archive library reads the archive instead.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ZipEntryRecord {
  std::string name;
  uint16_t method = 0;  // 0 stored, 8 deflated
  uint32_t crc = 0;
  uint64_t size = 0;        // of the plain data
  uint64_t dataOffset = 0;  // of the raw (possibly deflated) data in the archive
  uint64_t dataSize = 0;
};

std::optional<std::vector<ZipEntryRecord>> ReadZipDirectory(std::string_view archive);

}  // namespace engine
