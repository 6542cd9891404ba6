/*
 * Maintains the folder on disk that requests are answered from: the published pack, its version
 * and a URL list for each channel. Load takes in what an earlier session left, Publish compares a
 * new pack with it, picks a version and replaces the files, and FileFor maps a request path to a
 * file. They are tied together by names_, the set of output names that may be served, which Load
 * and Publish maintain and FileFor consults. There is no lock in here: DevServer calls Publish and
 * FileFor under its own mutex.
 */
#include "devserver/ServedFolder.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/storage/AtomicFile.h"
#include "resources/AssetBundleConfig.h"

namespace devserver {

namespace fs = std::filesystem;
using AssetBundles::AssetBundleConfig;

namespace {

constexpr const char* kChannels[] = {"release", "test"};

std::string Trim(std::string_view s) {
  const char* ws = " \t\r\n\v\f";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(ws) - b + 1));
}

std::optional<std::string> ReadFile(const fs::path& file) {
  engine::Result<std::string> bytes = engine::ReadWholeFile(file);
  if (!bytes) return std::nullopt;
  return *std::move(bytes);
}

// Writes `bytes` under `file` unless it holds them already.
engine::Status WriteIfDifferent(const fs::path& file, const std::string& bytes) {
  // An unreadable or absent file reads as nothing, which is unequal to any bytes, even empty ones,
  // so it gets written.
  if (ReadFile(file) == bytes) return {};
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return engine::Status::Fail(fmt::format("{}: cannot be created ({})", file.parent_path().string(), ec.message()));
  if (engine::Status s = engine::WriteFileAtomically(file, bytes); !s) {
    return engine::Status::Fail(fmt::format("{}: cannot be written ({})", file.string(), s.Error()));
  }
  return {};
}

}  // namespace

std::string UrlList(const std::string& needVersion, const std::string& baseUrl, const std::string& netCheckSwitch) {
  // The ordered variant keeps the keys in insertion order; the plain json type would sort them.
  nlohmann::ordered_json doc;
  doc["NeedVersion"] = needVersion;
  doc["Url"] = baseUrl;
  doc["NetCheckSwitch"] = netCheckSwitch;
  return doc.dump() + "\n";
}

// With 1.0.3 published, the same output stays at 1.0.3 and a different one gets 1.0.4. If the
// content itself says 1.2.0, that higher number wins in both cases. Nothing is returned when the
// published version has no successor.
std::optional<ResourceVersion> ChooseVersion(const std::optional<ResourceVersion>& published, bool sameOutput,
                                             const ResourceVersion& content) {
  if (!published) return content;
  std::optional<ResourceVersion> v = sameOutput ? published : published->Next();
  if (!v) return std::nullopt;
  return std::max(*v, content);
}

ServedFolder::ServedFolder(fs::path dir, std::string baseUrl, std::string netCheckSwitch)
    : dir_(std::move(dir)), baseUrl_(std::move(baseUrl)), netCheckSwitch_(std::move(netCheckSwitch)) {}

fs::path ServedFolder::BundleDir() const { return dir_ / AssetBundleConfig::AssetBundlesFolderName; }

engine::Status ServedFolder::Load() {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec || !fs::is_directory(dir_, ec)) {
    return engine::Status::Fail(fmt::format("{}: cannot be created ({})", dir_.string(), ec.message()));
  }
  // Cleared first, so that a return before the scan leaves an empty state in which the next
  // Publish takes the content's own version.
  names_.clear();
  version_.clear();
  const fs::path bundles = BundleDir();
  if (!fs::is_directory(bundles, ec)) return {};
  // An error during the walk ends the loop and is reported after it, so a partial listing is not
  // taken for the whole output.
  for (auto it = fs::recursive_directory_iterator(bundles, ec); !ec && it != fs::end(it); it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(bundles);
    // Temporary files of a write that did not finish are no part of the output.
    if (it->is_regular_file(ec) && !engine::IsUnfinishedWrite(relative)) names_.insert(relative.generic_string());
  }
  if (ec) return engine::Status::Fail(fmt::format("{}: cannot be listed ({})", bundles.string(), ec.message()));
  if (names_.count(packer::kResVersionFile)) {
    const std::string text = Trim(ReadFile(bundles / packer::kResVersionFile).value_or(""));
    // A version file that does not parse leaves version_ empty, which below discards the names
    // just collected.
    if (ResourceVersion::Parse(text)) version_ = text;
  }
  if (version_.empty()) {
    // Not an output this tool published: nothing of it is served, and the next pack
    // starts the versions from the content's.
    names_.clear();
    return {};
  }
  // The list is written again on load because the base URL contains the port, which can differ
  // from the earlier session's. The app version comes from the published output, as no new pack is
  // at hand yet.
  return WriteUrlList(Trim(ReadFile(bundles / packer::kAppVersionFile).value_or("")));
}

engine::Status ServedFolder::WriteUrlList(const std::string& appVersion) {
  const std::string list = UrlList(appVersion, baseUrl_, netCheckSwitch_);
  for (const char* channel : kChannels) {
    if (engine::Status s = WriteIfDifferent(dir_ / channel / AssetBundleConfig::AssetBundleServerUrlFileName, list); !s) {
      return s;
    }
  }
  // Reached once the files of all channels are in place; until then FileFor refuses the list's
  // URLs.
  urlListWritten_ = true;
  return {};
}

Publication ServedFolder::Publish(packer::PackResult packed, const fs::path& contentDir) {
  Publication p;
  p.previousVersion = version_;
  // Set before any check, so that every failure return reports the version that is still current.
  p.version = version_;
  if (!packed.Ok()) {
    p.error = packed.error;
    return p;
  }
  std::map<std::string, std::string>& files = packed.files;
  p.assetCount = packed.assetCount;
  p.bundleCount = packed.bundleNames.size();

  // A pack without this file gets an empty entry from the [] lookup; the empty text then fails to
  // parse and ends in the error below.
  const std::string contentText = Trim(files[packer::kResVersionFile]);
  const std::optional<ResourceVersion> content = ResourceVersion::Parse(contentText);
  if (!content) {
    p.error = fmt::format("{}: '{}' is not a resource version of three dot-separated whole numbers (like 1.0.0)",
                          (contentDir / packer::kResVersionFile).string(), contentText);
    return p;
  }

  // What differs from the published output, the resource version aside.
  const fs::path bundles = BundleDir();
  std::set<std::string> differing;
  for (const auto& [name, bytes] : files) {
    // A name counts as differing when it is new to names_ or when its bytes on disk are not the
    // packed ones. The version file is left out because its final text depends on this very
    // result.
    if (name != packer::kResVersionFile && (!names_.count(name) || ReadFile(bundles / name) != bytes)) differing.insert(name);
  }
  std::vector<std::string> stale;
  for (const std::string& name : names_) {
    if (!files.count(name)) stale.push_back(name);
  }
  const bool same = differing.empty() && stale.empty();
  const std::optional<ResourceVersion> version =
      ChooseVersion(ResourceVersion::Parse(version_), same, *content);
  if (!version) {
    p.error = fmt::format("{}: the served resource version {} cannot rise any further", bundles.string(), version_);
    return p;
  }
  // The chosen version replaces the content's own in the output, since it may be higher.
  files[packer::kResVersionFile] = version->ToString();
  const std::vector<std::string>& bundleNames = packed.bundleNames;
  auto isBundle = [&](const std::string& name) {
    return std::find(bundleNames.begin(), bundleNames.end(), name) != bundleNames.end();
  };
  for (const std::string& name : differing) {
    if (isBundle(name)) p.changedBundles.push_back(name);
  }
  for (const std::string& name : stale) {
    // Stale names are absent from the new pack and so from its bundle list, which is why the
    // suffix decides here instead of isBundle.
    if (name.ends_with(AssetBundleConfig::AssetBundleSuffix)) p.removedBundles.push_back(name);
  }

  // In the order a client reads, so that the version it sees names files that are there.
  auto fail = [&](const engine::Status& why) {
    p.error = why.Error();
    return p;
  };
  if (engine::Status s = WriteUrlList(Trim(files[packer::kAppVersionFile])); !s) return fail(s);
  // Files of both outputs stay servable while they are replaced.
  for (const auto& [name, bytes] : files) names_.insert(name);
  // The first pass writes the changed bundles, the second the other changed files. The version
  // file follows after both, so a failure partway leaves the old version on disk.
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& name : differing) {
      if (isBundle(name) != (pass == 0)) continue;
      if (engine::Status s = WriteIfDifferent(bundles / name, files[name]); !s) return fail(s);
    }
  }
  if (engine::Status s = WriteIfDifferent(bundles / packer::kResVersionFile, files[packer::kResVersionFile]); !s) {
    return fail(s);
  }
  // Moved forward only after every write succeeded. After a failure the old value remains, and the
  // next Publish compares with the disk again.
  version_ = version->ToString();
  for (const std::string& name : stale) {
    names_.erase(name);
    // The error code keeps a failed removal from throwing; the name has already left names_, so
    // the file is no longer served either way.
    std::error_code ec;
    fs::remove(bundles / name, ec);
    // Folders that held only removed bundles go too.
    for (fs::path folder = (bundles / name).parent_path(); folder != bundles && fs::is_empty(folder, ec); folder = folder.parent_path()) {
      fs::remove(folder, ec);
    }
  }
  // Identical files still count as a change when the version moves, for example when the content's
  // own version was raised from 1.0.3 to 1.1.0.
  p.changed = !same || version_ != p.previousVersion;
  p.version = version_;
  return p;
}

std::optional<fs::path> ServedFolder::FileFor(std::string_view urlPath) const {
  if (!urlPath.starts_with('/')) return std::nullopt;
  urlPath.remove_prefix(1);
  for (const char* channel : kChannels) {
    if (urlListWritten_ && urlPath == fmt::format("{}/{}", channel, AssetBundleConfig::AssetBundleServerUrlFileName)) {
      return dir_ / channel / AssetBundleConfig::AssetBundleServerUrlFileName;
    }
  }
  const std::string prefix = fmt::format("{}/", AssetBundleConfig::AssetBundlesFolderName);
  if (!urlPath.starts_with(prefix)) return std::nullopt;
  const std::string name(urlPath.substr(prefix.size()));
  // The name must match an entry of names_ exactly before a path is built from it, so other files
  // lying in the folder are not handed out.
  if (!names_.count(name)) return std::nullopt;
  return BundleDir() / name;
}

}  // namespace devserver
