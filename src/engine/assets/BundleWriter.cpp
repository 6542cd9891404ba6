/*
 * Collects named entries and packs them into a zip archive held in memory. Add fills two maps
 * together: one holds the bytes by exact name, the other the lower-cased names that reveal a
 * clash. Finish adds each entry of the first map to a libzip archive over a memory buffer, closes
 * the archive to have it written, then reads the buffer back into a string. It changes neither
 * map, so more entries can be added and Finish called again.
 */
#include "engine/assets/BundleWriter.h"

#include <memory>

#include <zip.h>
#include <zlib.h>

#include "engine/assets/AssetPaths.h"

namespace engine {

namespace {
constexpr zip_uint16_t kDosTime = 0;                          // 00:00:00
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;    // 1980-01-01
constexpr zip_uint32_t kUnixFileMode = 0100644u;              // a plain file, rw-r--r--

// Whether deflating saves enough to be worth inflating on every load: encrypted scripts,
// images and other packed data are stored as they are.
bool WorthDeflating(const std::string& bytes) {
  if (bytes.size() < 64) return false;
  uLongf size = compressBound(uLong(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()),
                6) != Z_OK) {
    return true;
  }
  // Integer division: for 1000 bytes the bound is 900, so a result of 899 means deflate and 900
  // means store.
  return size < bytes.size() - bytes.size() / 10;
}
}  // namespace

bool BundleWriter::Add(std::string name, std::string bytes) {
  if (!IsPlainRelativeName(name)) return false;
  std::string folded = ToLowerAscii(name);
  // Tested before either map changes, so a refused name leaves both as they were.
  if (folded_.count(folded)) return false;
  folded_.emplace(std::move(folded), name);
  entries_.emplace(std::move(name), std::move(bytes));
  return true;
}

bool BundleWriter::Has(std::string_view name) const { return folded_.count(ToLowerAscii(name)) != 0; }

Result<std::string> BundleWriter::Finish() const {
  if (entries_.empty()) return Status::Fail("a bundle needs at least one entry");
  zip_error_t zerr;
  zip_error_init(&zerr);
  // The message is copied into why before the body runs, so it survives zip_error_fini.
  auto fail = [&](std::string why) -> Result<std::string> {
    zip_error_fini(&zerr);
    return Status::Fail(std::move(why));
  };
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  if (!target) return fail(zip_error_strerror(&zerr));
  // The buffer outlives the archive handle, which frees its source on close.
  zip_source_keep(target);
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> targetGuard(target, &zip_source_free);
  zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &zerr);
  if (!zip) return fail(zip_error_strerror(&zerr));

  for (const auto& [name, bytes] : entries_) {
    // libzip does not copy these bytes; it reads them in zip_close, so entries_ must stay
    // unchanged until then.
    zip_source_t* src = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    zip_int64_t index = src ? zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // Only a successful zip_file_add takes over the source; otherwise it is still to be freed
      // here.
      if (src) zip_source_free(src);
      std::string why = zip_strerror(zip);
      zip_discard(zip);
      return fail(name + ": " + why);
    }
    const bool store = !WorthDeflating(bytes);
    if (zip_set_file_compression(zip, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, store ? 0 : 9) != 0 ||
        zip_file_set_dostime(zip, zip_uint64_t(index), kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, kUnixFileMode << 16) != 0) {
      std::string why = zip_strerror(zip);
      zip_discard(zip);
      return fail(name + ": " + why);
    }
  }
  // Compression and writing happen here. A failed close leaves the archive open, so it must be
  // discarded.
  if (zip_close(zip) != 0) {
    std::string why = zip_strerror(zip);
    zip_discard(zip);
    return fail(why);
  }

  zip_stat_t st;
  // The archive handle is gone by now, but the reference taken by zip_source_keep keeps the buffer
  // readable.
  if (zip_source_stat(target, &st) != 0 || zip_source_open(target) != 0) return fail(zip_error_strerror(zip_source_error(target)));
  std::string out(size_t(st.size), '\0');
  zip_int64_t n = zip_source_read(target, out.data(), out.size());
  zip_source_close(target);
  if (n < 0 || zip_uint64_t(n) != st.size) return fail("the archive could not be read back");
  zip_error_fini(&zerr);
  return out;
}

}  // namespace engine
