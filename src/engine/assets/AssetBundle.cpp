/*
 * Opens zip archives held in memory and turns their entries into shared assets on demand. Archives
 * that ReadZipDirectory accepts are read by ReadDirect; others are opened with libzip and read by
 * ReadStreamed. LoadAsset finds the entry's index by name, fetches its bytes and decodes them,
 * passing itself on so that an asset can load others from the same bundle. An entry's index is its
 * position in the archive, and names_, lookup_, loaded_ and decoding_ all use it. Unload ends
 * lookups, but not the assets that are already held.
 */
#include "engine/assets/AssetBundle.h"

#include <algorithm>
#include <atomic>

#include <libdeflate.h>
#include <zip.h>

#include "engine/assets/AssetDecoding.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

namespace engine {

namespace {
// Raised by the constructor and lowered once per bundle, by Unload or else by the destructor;
// open_ tells which.
std::atomic<size_t> openCount{0};
// The most memory taken up front for one entry, so that a forged size in the archive
// cannot make one huge allocation; larger entries grow as their data arrives.
constexpr size_t kUpFront = 64u << 20;
}  // namespace

struct AssetBundle::Archive {
  zip_t* zip = nullptr;
  // zip_discard closes without writing anything back and also frees the source the archive took
  // over.
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& file) {
  Result<std::string> bytes = ReadWholeFile(file);
  if (!bytes) {
    Log::Errorf("asset bundle {} cannot be read", file.string());
    return nullptr;
  }
  return LoadFromMemory(std::make_shared<const std::string>(*std::move(bytes)), file.filename().string());
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::shared_ptr<const std::string> bytes, std::string name) {
  if (!bytes || bytes->empty()) {
    Log::Errorf("asset bundle {} is empty", name);
    return nullptr;
  }
  // No result here is not yet an error: libzip gets its try below, and only its failure is logged.
  if (auto entries = ReadZipDirectory(*bytes)) {
    return std::shared_ptr<AssetBundle>(new AssetBundle(std::move(name), std::move(bytes), std::move(*entries), nullptr));
  }
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer. It is not copied either, so the bytes must outlive
  // the handle.
  zip_source_t* source = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &error);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (!zip) {
    Log::Errorf("asset bundle {} is damaged or not a bundle: {}", name, zip_error_strerror(&error));
    // A failed open leaves the source with the caller, while a successful one gives it to the
    // archive. It is therefore freed only on this path.
    if (source) zip_source_free(source);
    zip_error_fini(&error);
    return nullptr;
  }
  zip_error_fini(&error);
  auto archive = std::make_unique<Archive>();
  archive->zip = zip;
  return std::shared_ptr<AssetBundle>(new AssetBundle(std::move(name), std::move(bytes), {}, std::move(archive)));
}

AssetBundle::AssetBundle(std::string name, std::shared_ptr<const std::string> bytes, std::vector<ZipEntryRecord> entries,
                         std::unique_ptr<Archive> archive)
    : Object(std::move(name)), bytes_(std::move(bytes)), entries_(std::move(entries)), archive_(std::move(archive)) {
  ++openCount;
  if (archive_) {
    const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      const char* entry = zip_get_name(archive_->zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
      // An entry without a readable name still takes a place, so that names_[i] remains entry i.
      names_.emplace_back(entry ? entry : "");
    }
  } else {
    for (const ZipEntryRecord& e : entries_) names_.push_back(e.name);
  }
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i].empty() || names_[i].back() == '/') continue;  // folders
    lookup_.emplace(ToLowerAscii(names_[i]), i);                // the first of a name wins
  }
}

AssetBundle::~AssetBundle() {
  if (open_) --openCount;
}

size_t AssetBundle::OpenCount() { return openCount.load(); }

// The pointer leads into lookup_, which does not change between construction and Unload, so
// LoadAsset can keep using it across nested loads.
const size_t* AssetBundle::FindEntry(std::string_view assetName) const {
  if (!open_) return nullptr;
  auto it = lookup_.find(ToLowerAscii(assetName));
  return it == lookup_.end() ? nullptr : &it->second;
}

bool AssetBundle::Contains(std::string_view assetName) const { return FindEntry(assetName) != nullptr; }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  if (!open_) return out;
  for (const auto& n : names_) {
    if (!n.empty() && n.back() != '/') out.push_back(n);
  }
  return out;
}

namespace {
// Reads an entry through the archive library, which inflates it and checks its CRC as
// the data streams by. For entries the whole-entry path does not take.
bool ReadStreamed(zip_t* zip, size_t index, const zip_stat_t& st, bool statted, std::string_view assetName,
                  const std::string& bundleName, std::string& out) {
  zip_file_t* file = zip_fopen_index(zip, index, 0);
  if (!file) {
    Log::Errorf("asset {} of bundle {} cannot be read: {}", assetName, bundleName, zip_strerror(zip));
    return false;
  }
  // Sized by the archive's record but never more than a cap up front; a probe read past
  // the end tells a forged size from a true one.
  const size_t expected = statted && (st.valid & ZIP_STAT_SIZE) ? size_t(st.size) : 0;
  out.resize(std::min(expected, kUpFront));
  size_t filled = 0;
  bool ok = true;
  char probe[256];
  while (true) {
    // With a recorded size of 1000 and 1200 bytes of data, the first 1000 go into `out`, then the
    // probe takes the other 200 and they are appended. With a true size the probe reads 0 bytes
    // and the loop ends.
    char* into = filled < out.size() ? out.data() + filled : probe;
    const size_t room = filled < out.size() ? out.size() - filled : sizeof probe;
    // libzip judges the CRC when the data ends, so reading must go on until it answers 0 or an
    // error, even once the expected size has arrived.
    const zip_int64_t n = zip_fread(file, into, room);
    if (n < 0) {
      Log::Errorf("asset {} of bundle {} is damaged: {}", assetName, bundleName, zip_file_strerror(file));
      ok = false;
      break;
    }
    if (n == 0) break;
    if (into == probe) {
      out.resize(filled);
      out.append(probe, size_t(n));
    }
    filled += size_t(n);
  }
  // Data shorter than recorded is trimmed to what arrived; after an error nothing half read is
  // left.
  out.resize(ok ? filled : 0);
  zip_fclose(file);
  return ok;
}
}  // namespace

bool AssetBundle::ReadEntry(std::string_view assetName, std::string& out) const {
  const size_t* index = FindEntry(assetName);
  AssetBytes bytes;
  if (!index || !ReadEntryBytes(*index, bytes)) return false;
  // Copied, since the bytes may be a view into the archive. `out` is left untouched on failure.
  out.assign(bytes.data);
  return true;
}

bool AssetBundle::ReadEntryBytes(size_t index, AssetBytes& out) const {
  if (!archive_) return ReadDirect(index, out);
  zip_stat_t st;
  zip_stat_init(&st);
  // A failed stat does not stop the read; it only takes away the size hint.
  const bool statted = zip_stat_index(archive_->zip, index, 0, &st) == 0;
  std::string streamed;
  if (!ReadStreamed(archive_->zip, index, st, statted, names_[index], Name(), streamed)) return false;
  out = AssetBytes::Own(std::move(streamed));
  return true;
}

// The raw data straight from the archive's bytes (stored entries are not even copied),
// inflated in one call and checked against its CRC: several times faster than streaming
// it through the archive library.
bool AssetBundle::ReadDirect(size_t index, AssetBytes& out) const {
  const ZipEntryRecord& e = entries_[index];
  auto damaged = [&](std::string_view why) {
    Log::Errorf("asset {} of bundle {} is damaged: {}", e.name, Name(), why);
    return false;
  };
  // Checked before anything is allocated. Here the cap is a hard limit: 67108864 bytes pass, one
  // more is refused. ReadStreamed uses it only for its first allocation.
  if (e.size > kUpFront) return damaged("it is larger than an asset may be");
  const std::string_view raw(bytes_->data() + e.dataOffset, size_t(e.dataSize));
  AssetBytes bytes;
  if (e.method == 0) {
    bytes = AssetBytes::View(bytes_, raw);
  } else {
    // One decompressor per thread, kept for later entries and freed when the thread ends. The
    // allocation can fail, hence the null test below.
    static thread_local std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    std::string inflated(size_t(e.size), '\0');
    size_t actual = 0;
    // Data that inflates to more than the recorded size fails in the decoder for lack of room.
    // Less would count as success, because `actual` is passed, so the length is compared as well.
    if (!inflater ||
        libdeflate_deflate_decompress(inflater.get(), raw.data(), raw.size(), inflated.data(), inflated.size(), &actual) !=
            LIBDEFLATE_SUCCESS ||
        actual != inflated.size()) {
      return damaged("its compressed data is invalid");
    }
    bytes = AssetBytes::Own(std::move(inflated));
  }
  // The CRC covers the uncompressed data, so this one check serves stored and inflated entries
  // alike.
  if (libdeflate_crc32(0, bytes.data.data(), bytes.data.size()) != e.crc) return damaged("its data does not match its checksum");
  out = std::move(bytes);
  return true;
}

std::shared_ptr<Object> AssetBundle::LoadAsset(std::string_view assetName) {
  const size_t* index = FindEntry(assetName);
  if (!index) return nullptr;
  std::shared_ptr<Object> asset;
  // An entry in loaded_ may have expired or been destroyed while still held; either way the asset
  // is decoded afresh and the entry replaced.
  if (auto it = loaded_.find(*index); it != loaded_.end()) asset = it->second.lock();
  if (!asset || asset->IsDestroying()) {
    // An atlas naming itself as its texture would otherwise load itself forever.
    if (std::find(decoding_.begin(), decoding_.end(), *index) != decoding_.end()) return nullptr;
    const std::string& path = names_[*index];
    AssetBytes bytes;
    if (!ReadEntryBytes(*index, bytes)) return nullptr;
    // Marks the entry for the nested LoadAsset calls the decoder may make. If A needs B and B
    // needs A, the inner request for A finds it here and gets null. It must be popped on failure
    // too, or the entry could never load again.
    decoding_.push_back(*index);
    Result<std::shared_ptr<Object>> decoded =
        DecodeAsset(path, std::move(bytes), [this](std::string_view p) { return LoadAsset(p); });
    decoding_.pop_back();
    if (!decoded) {
      Log::Errorf("asset {} of bundle {} cannot be used: {}", path, Name(), decoded.Error());
      return nullptr;
    }
    asset = *std::move(decoded);
    // Held weakly, so the bundle does not keep its assets alive.
    loaded_[*index] = asset;
  }
  return asset;
}

std::vector<std::shared_ptr<Object>> AssetBundle::LoadAllAssets() {
  std::vector<std::shared_ptr<Object>> out;
  for (const std::string& name : GetAllAssetNames()) {
    // Entries that fail are left out, so the result can be shorter than the list of names.
    if (auto a = LoadAsset(name)) out.push_back(std::move(a));
  }
  return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!open_) return;
  // Closed before any asset is destroyed, so a load attempted meanwhile finds nothing and cannot
  // alter loaded_ during the loop below.
  open_ = false;
  // The libzip handle reads from bytes_, so it has to go before them.
  archive_.reset();
  entries_.clear();
  --openCount;
  if (unloadAllLoadedObjects) {
    for (auto& [index, weak] : loaded_) {
      if (auto asset = weak.lock()) Object::DestroyImmediate(asset.get());
    }
  }
  loaded_.clear();
  lookup_.clear();
  bytes_.reset();
}

}  // namespace engine
