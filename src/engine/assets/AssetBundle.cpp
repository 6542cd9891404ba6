#include "engine/assets/AssetBundle.h"

#include <algorithm>
#include <atomic>

#include <zip.h>

#include "engine/assets/AssetDecoding.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

namespace engine {

namespace {
std::atomic<size_t> openCount{0};
// Entries are read in pieces of this size, so a forged size in the archive cannot make
// one allocation of it up front.
constexpr size_t kReadPiece = 1 << 20;
}  // namespace

struct AssetBundle::Archive {
  zip_t* zip = nullptr;
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& file) {
  auto bytes = std::make_shared<std::string>();
  if (!ReadWholeFile(file, *bytes)) {
    Log::Errorf("asset bundle {} cannot be read", file.string());
    return nullptr;
  }
  return LoadFromMemory(std::move(bytes), file.filename().string());
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::shared_ptr<const std::string> bytes, std::string name) {
  if (!bytes || bytes->empty()) {
    Log::Errorf("asset bundle {} is empty", name);
    return nullptr;
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &error);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (!zip) {
    Log::Errorf("asset bundle {} is damaged or not a bundle: {}", name, zip_error_strerror(&error));
    if (source) zip_source_free(source);
    zip_error_fini(&error);
    return nullptr;
  }
  zip_error_fini(&error);
  auto archive = std::make_unique<Archive>();
  archive->zip = zip;
  return std::shared_ptr<AssetBundle>(new AssetBundle(std::move(name), std::move(bytes), std::move(archive)));
}

AssetBundle::AssetBundle(std::string name, std::shared_ptr<const std::string> bytes, std::unique_ptr<Archive> archive)
    : Object(std::move(name)), bytes_(std::move(bytes)), archive_(std::move(archive)) {
  ++openCount;
  const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* entry = zip_get_name(archive_->zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    std::string entryName = entry ? entry : "";
    names_.push_back(entryName);
    if (entryName.empty() || entryName.back() == '/') continue;  // folders
    lookup_.emplace(ToLowerAscii(entryName), size_t(i));    // the first of a name wins
  }
}

AssetBundle::~AssetBundle() {
  if (archive_) --openCount;
}

size_t AssetBundle::OpenCount() { return openCount.load(); }

const size_t* AssetBundle::FindEntry(std::string_view assetName) const {
  if (!archive_) return nullptr;
  auto it = lookup_.find(ToLowerAscii(assetName));
  return it == lookup_.end() ? nullptr : &it->second;
}

bool AssetBundle::Contains(std::string_view assetName) const { return FindEntry(assetName) != nullptr; }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  if (!archive_) return out;
  for (const auto& n : names_) {
    if (!n.empty() && n.back() != '/') out.push_back(n);
  }
  return out;
}

bool AssetBundle::ReadEntry(std::string_view assetName, std::string& out) const {
  const size_t* index = FindEntry(assetName);
  if (!index) return false;
  zip_file_t* file = zip_fopen_index(archive_->zip, *index, 0);
  if (!file) {
    Log::Errorf("asset {} of bundle {} cannot be read: {}", assetName, Name(), zip_strerror(archive_->zip));
    return false;
  }
  out.clear();
  std::string piece(kReadPiece, '\0');
  bool ok = true;
  while (true) {
    zip_int64_t n = zip_fread(file, piece.data(), piece.size());
    if (n < 0) {
      Log::Errorf("asset {} of bundle {} is damaged: {}", assetName, Name(), zip_file_strerror(file));
      ok = false;
      break;
    }
    if (n == 0) break;
    out.append(piece.data(), size_t(n));
  }
  zip_fclose(file);
  return ok;
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view assetName, AssetKind kind) {
  const size_t* index = FindEntry(assetName);
  if (!index) return nullptr;
  std::shared_ptr<Asset> asset;
  if (auto it = loaded_.find(*index); it != loaded_.end()) asset = it->second.lock();
  if (!asset || asset->IsUnloaded()) {
    // An atlas naming itself as its texture would otherwise load itself forever.
    if (std::find(decoding_.begin(), decoding_.end(), *index) != decoding_.end()) return nullptr;
    const std::string& path = names_[*index];
    std::string bytes;
    if (!ReadEntry(path, bytes)) return nullptr;
    std::string error;
    decoding_.push_back(*index);
    asset = DecodeAsset(path, std::move(bytes), [this](std::string_view p) { return LoadAsset(p); }, error);
    decoding_.pop_back();
    if (!asset) {
      Log::Errorf("asset {} of bundle {} cannot be used: {}", path, Name(), error);
      return nullptr;
    }
    loaded_[*index] = asset;
  }
  if (kind != AssetKind::Any && asset->Kind() != kind) return nullptr;
  return asset;
}

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets() {
  std::vector<std::shared_ptr<Asset>> out;
  for (const std::string& name : GetAllAssetNames()) {
    if (auto a = LoadAsset(name)) out.push_back(std::move(a));
  }
  return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!archive_) return;
  archive_.reset();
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
