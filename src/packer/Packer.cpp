/*
 * Turns a content folder into the files of a bundle folder: the bundles, the bundle that holds the
 * mapping from package path to bundle, the manifest, the size list and copies of the version
 * files. BuildFiles does all of this in memory: Scan gives each file its bundle and package path,
 * names and dependencies are checked, and only then are assets read, encrypted where needed and
 * written into bundles. Run puts the result on disk through a staging folder. Problems travel as a
 * thrown Failure up to Guarded, which turns them into PackResult::error.
 */
#include "packer/Packer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include <fmt/format.h>
#include <lua.hpp>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/BundleWriter.h"
#include "engine/crypto/Hash128.h"
#include "engine/crypto/Xxtea.h"
#include "engine/storage/AtomicFile.h"
#include "launch/BuildUtils.h"
#include "packer/BundleLayout.h"
#include "packer/ContentFiles.h"
#include "packer/NameRules.h"
#include "resources/AssetBundleConfig.h"
#include "resources/AssetBundleManager.h"
#include "resources/AssetBundleUtility.h"

using launch::BuildUtils;

namespace packer {

namespace fs = std::filesystem;
using AssetBundles::AssetBundleConfig;
using AssetBundles::AssetBundleUtility;

namespace {

// BuildFiles pairs these with the contents it read by index, and ContentInputs names the three
// entries one by one, so a fourth must be added there too.
constexpr const char* kVersionFiles[] = {kAppVersionFile, kResVersionFile, "channel_name.bytes"};
constexpr const char* kSizeListName = "assetbundls_size.bytes";
constexpr const char* kLayoutFileName = "bundles.json";

struct Asset {
  ContentFile file;
  std::string packagePath;  // as stored and mapped
  std::string bundle;
  bool encrypt = false;
};

// Thrown by Fail and CheckCompiles and caught in Guarded. It does not derive from std::exception,
// so a handler for that type does not see it.
struct Failure {
  std::string message;
};

// A message with its control characters (which a refused name may hold: C0, DEL, and C1
// in UTF-8) as \xNN, so that it cannot drive the terminal it is printed on.
std::string Shown(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t c = uint8_t(text[i]);
    if (c < 0x20 || c == 0x7f) {
      out += fmt::format("\\x{:02x}", c);
    } else if (c == 0xc2 && i + 1 < text.size() && uint8_t(text[i + 1]) >= 0x80 && uint8_t(text[i + 1]) <= 0x9f) {
      out += fmt::format("\\xc2\\x{:02x}", uint8_t(text[++i]));
    } else {
      out.push_back(char(c));
    }
  }
  return out;
}

[[noreturn]] void Fail(const fs::path& file, std::string_view reason) {
  throw Failure{Shown(fmt::format("{}: {}", file.string(), reason))};
}

std::string Read(const ContentFile& file) {
  engine::Result<std::string> bytes = ReadContentFile(file);
  if (!bytes) Fail(file.file, bytes.Error());
  return *std::move(bytes);
}

// A top-level file of the content; a missing one cannot be read.
std::string ReadTop(const fs::path& content, const fs::path& file) {
  ContentFile f = ResolveContentFile(content, file);
  // ResolveContentFile reports a missing file by leaving both fields empty.
  if (f.source.empty() && f.problem.empty()) Fail(file, "cannot be read (it does not exist)");
  return Read(f);
}

// A Lua module compiles (source or precompiled chunk); else the pack stops with the
// module's file, the line and the compiler's reason ("<file>:3: 'end' expected near <eof>").
void CheckCompiles(const fs::path& file, const std::string& bytes) {
  // A bare state without libraries is enough, since the chunk is loaded but not run.
  std::unique_ptr<lua_State, decltype(&lua_close)> L(luaL_newstate(), &lua_close);
  if (!L) Fail(file, "cannot be compiled (no memory for a Lua state)");
  // "=" keeps the chunk name as it is, so the message starts "m:<line>:".
  if (luaL_loadbufferx(L.get(), bytes.data(), bytes.size(), "=m", "bt") == LUA_OK) return;
  std::string message = lua_tostring(L.get(), -1) ? lua_tostring(L.get(), -1) : "does not compile";
  if (message.starts_with("m:")) {
    throw Failure{Shown(fmt::format("{}:{}", file.string(), message.substr(2)))};
  }
  Fail(file, fmt::format("does not compile: {}", message));
}

fs::path Canonical(const fs::path& p) {
  std::error_code ec;
  // Resolves the part of the path that exists and keeps the rest, because an output folder may not
  // be there yet.
  fs::path c = fs::weakly_canonical(fs::absolute(p), ec);
  return ec ? fs::absolute(p).lexically_normal() : c;
}

// A bundle name is also a field of the mapping and the size list.
std::string BundleNameReason(const std::string& bundle) {
  if (bundle.find(',') != std::string::npos) return "it holds ',' (the mapping and the size list are comma-separated)";
  return UnsafeNameReason(bundle);
}

// Gives every listed file its bundle and package path, and ends the pack at the first file that
// cannot have them. Files under Lua/ go into luaBundle without a look at the layout; the others
// take the layout's bundle or else one named after their folder.
std::vector<Asset> Scan(const fs::path& content, const fs::path& root, const BundleLayout& layout, const std::string& luaBundle) {
  std::vector<Asset> assets;
  for (ContentFile& file : ListContentFiles(content, root)) {
    // The listing only records problems; here one of them is enough to stop, so no pack leaves a
    // file out unnoticed.
    if (!file.problem.empty()) Fail(file.file, file.problem);
    Asset a;
    const std::string rel = file.relative;
    if (rel.find_first_of(",\r\n") != std::string::npos) {
      Fail(file.file, "a package path cannot hold ',' or a line break (the mapping file is comma-separated lines)");
    }
    if (std::string why = UnsafeNameReason(rel); !why.empty()) {
      Fail(file.file, fmt::format("its package path cannot name an asset in a URL and a file name: {}", why));
    }
    size_t slash = rel.rfind('/');
    if (slash == std::string::npos) {
      Fail(file.file, "a file directly in AssetsPackage belongs to no folder's bundle; move it into a folder");
    }
    const std::string folder = rel.substr(0, slash);
    if (rel.starts_with("Lua/")) {
      a.bundle = luaBundle;
      // "Lua/ui/view.lua" is encrypted and stored as "Lua/ui/view.lua.bytes"; another file in the
      // folder, such as "Lua/data.txt", keeps its name and its plain bytes.
      a.encrypt = engine::EndsWith(rel, ".lua");
      a.packagePath = a.encrypt ? rel + ".bytes" : rel;
    } else {
      a.packagePath = rel;
      if (std::optional<std::string> assigned = layout.AssignedBundle(folder)) {
        a.bundle = *assigned;  // checked with the layout's other names
      } else {
        a.bundle = AssetBundleUtility::AssetBundlePathToAssetBundleName(AssetBundleUtility::PackagePathToAssetsPath(folder));
        if (std::string why = BundleNameReason(a.bundle); !why.empty()) {
          Fail(file.file, fmt::format("its folder gives the bundle name \"{}\", which cannot name a file and a URL: {}",
                                      a.bundle, why));
        }
      }
    }
    a.file = std::move(file);
    assets.push_back(std::move(a));
  }
  return assets;
}

// Checks the names of the bundles that receive assets, whether they come from the layout or from a
// folder, against each other and against the other files that share their folder. Failures name
// the layout file.
void CheckBundleNames(const std::set<std::string>& bundles, const fs::path& layoutFile, const std::string& mapBundle) {
  // These files are written by the pack itself, so a bundle of the same name would collide with
  // them in the output map.
  std::set<std::string> reserved = {std::string(AssetBundles::AssetBundleManager::ManifestBundleName), mapBundle, kSizeListName};
  for (const char* v : kVersionFiles) reserved.insert(v);
  // The launcher's own files beside the bundles in the persistent folder, which a bundle
  // of the same name would overwrite there.
  for (std::string_view f : {BuildUtils::ResVersionFileName, BuildUtils::NoticeVersionFileName, BuildUtils::UpdateNoticeFileName,
                             BuildUtils::UpdateIncompleteFileName, AssetBundleConfig::RepairListFileName}) {
    reserved.emplace(f);
  }
  // Compared in lower case, because on a file system that ignores case "Map" and "map" are one
  // file.
  std::set<std::string> reservedFolded;
  for (const std::string& r : reserved) reservedFolded.insert(engine::ToLowerAscii(r));
  std::map<std::string, std::string> folded;
  for (const std::string& b : bundles) {
    if (std::string why = BundleNameReason(b); !why.empty()) {
      Fail(layoutFile, fmt::format("bundle name \"{}\" is not a plain relative name: {}", b, why));
    }
    std::string f = engine::ToLowerAscii(b);
    if (reservedFolded.count(f)) Fail(layoutFile, fmt::format("bundle name \"{}\" is taken by a file of the bundle folder", b));
    // emplace leaves an existing entry alone and returns it, so `it` holds the first of the two
    // clashing names for the message.
    if (auto [it, fresh] = folded.emplace(f, b); !fresh) {
      Fail(layoutFile, fmt::format("bundle names \"{}\" and \"{}\" differ only in letter case", it->second, b));
    }
  }
  // A bundle file cannot also be the folder of another bundle.
  for (const auto& [f, b] : folded) {
    auto next = folded.upper_bound(f);
    if (next != folded.end() && next->first.starts_with(f + "/")) {
      Fail(layoutFile, fmt::format("bundle \"{}\" would be the folder of bundle \"{}\"", b, next->second));
    }
  }
}

// Writes nothing to disk: `out` only completes the path shown in a failure.
std::string Finish(const engine::BundleWriter& writer, const std::string& bundle, const fs::path& out) {
  engine::Result<std::string> bytes = writer.Finish();
  if (!bytes) Fail(out / bundle, fmt::format("cannot be made ({})", bytes.Error()));
  return *std::move(bytes);
}

void WriteOut(const fs::path& folder, const std::string& name, const std::string& bytes) {
  fs::path file = folder / name;
  std::error_code ec;
  // A name may hold folders: "ui/atlas.assetbundle" needs "ui" made first.
  fs::create_directories(file.parent_path(), ec);
  if (ec) Fail(file.parent_path(), fmt::format("cannot be created ({})", ec.message()));
  if (engine::Status s = engine::WriteFileAtomically(file, bytes); !s) Fail(file, fmt::format("cannot be written ({})", s.Error()));
}

// Everything but the writing: the files of the bundle folder, in `result.files`.
PackResult BuildFiles(const PackRequest& request) {
  PackResult result;
  const fs::path content = request.contentDir;
  std::error_code ec;
  if (!fs::is_directory(content, ec)) Fail(content, "the content folder does not exist");
  const fs::path root = content / AssetBundleConfig::AssetsFolderName;
  if (!fs::is_directory(root, ec)) Fail(root, "the asset folder does not exist");
  const fs::path out = request.outDir;
  const fs::path folder = out / AssetBundleConfig::AssetBundlesFolderName;
  // An empty output folder skips this test, as there is nothing to compare. Otherwise real paths
  // are compared, so a link cannot hide that the next pack would find this one's output among its
  // assets.
  if (!out.empty() && IsInside(Canonical(out), Canonical(root))) {
    Fail(out, "the output folder cannot lie inside the asset folder it packs");
  }

  const fs::path layoutFile = content / kLayoutFileName;
  const ContentFile layoutSource = ResolveContentFile(content, layoutFile);
  if (!layoutSource.problem.empty()) Fail(layoutFile, layoutSource.problem);
  // No file means an empty layout. The resolved source is what gets read, while failures name the
  // path in the content folder.
  engine::Result<BundleLayout> layoutRead = layoutSource.source.empty() ? BundleLayout{} : BundleLayout::Load(layoutSource.source);
  if (!layoutRead) Fail(layoutFile, layoutRead.Error());
  const BundleLayout& layout = *layoutRead;

  const std::string luaBundle = AssetBundleUtility::AssetBundlePathToAssetBundleName(AssetBundleUtility::PackagePathToAssetsPath("Lua"));
  const std::string mapAssetPath = AssetBundleUtility::PackagePathToAssetsPath(AssetBundleConfig::AssetsPathMapFileName);
  const std::string mapBundle = AssetBundleUtility::AssetBundlePathToAssetBundleName(mapAssetPath);

  std::vector<Asset> assets = Scan(content, root, layout, luaBundle);
  // Points into `assets`, which must not grow or be reordered from here on.
  std::map<std::string, const Asset*> byFoldedPath;
  std::set<std::string> bundles;
  for (const Asset& a : assets) {
    // Catches "UI/A.png" beside "ui/a.png", and also a clash made by the added suffix: "Lua/a.lua"
    // is stored as "Lua/a.lua.bytes", which a file of that very name would take as well.
    if (auto [it, fresh] = byFoldedPath.emplace(engine::ToLowerAscii(a.packagePath), &a); !fresh) {
      Fail(a.file.file, fmt::format("maps to package path {} like {} (package paths are looked up without regard to letter case)",
                                    a.packagePath, it->second->file.file.string()));
    }
    bundles.insert(a.bundle);
  }
  // Comes before the dependencies, which are then checked against the same set. The mapping's
  // bundle is not in that set, so neither side of a dependency can name it.
  CheckBundleNames(bundles, layoutFile, mapBundle);
  for (const auto& [bundle, deps] : layout.dependencies) {
    if (!bundles.count(bundle)) Fail(layoutFile, fmt::format("\"dependencies\": no assets go into bundle \"{}\"", bundle));
    for (const std::string& d : deps) {
      if (d == bundle) Fail(layoutFile, fmt::format("\"dependencies\": bundle \"{}\" cannot depend on itself", bundle));
      if (!bundles.count(d)) {
        Fail(layoutFile, fmt::format("\"dependencies\": bundle \"{}\" depends on \"{}\", which no assets go into", bundle, d));
      }
    }
  }
  const bool hasLua = std::any_of(assets.begin(), assets.end(), [](const Asset& a) { return a.encrypt; });
  // The key matters only when there is a .lua module to encrypt; without one any key is accepted.
  if (hasLua && !IsValidLuaKey(request.luaKey)) {
    Fail(root / "Lua", "encrypting the Lua modules needs the setting \"lua_key\" of 13 ASCII characters");
  }

  // Read before the assets, so a missing version file is reported without first reading, compiling
  // and encrypting them.
  std::vector<std::string> versions;
  for (const char* v : kVersionFiles) versions.push_back(ReadTop(content, content / v));

  // Bundles, in name order.
  std::map<std::string, engine::BundleWriter> writers;
  for (const Asset& a : assets) {
    std::string bytes = Read(a.file);
    if (a.encrypt) {
      // Must come before the encryption, as the compiler can only read the plain module.
      CheckCompiles(a.file.file, bytes);
      bytes = engine::Xxtea::Encrypt(bytes, request.luaKey);
    }
    // The stored path is built from packagePath, not from the file's name, so an encrypted module
    // is found under its ".bytes" name.
    writers[a.bundle].Add(AssetBundleUtility::PackagePathToAssetsPath(a.packagePath), std::move(bytes));
  }
  // Sorted again, since Scan's order is that of the file names and the suffix can change it:
  // "Lua/a.lua" comes before "Lua/a.lua.b", but "Lua/a.lua.bytes" after it. Pointers are sorted so
  // that the assets stay in place.
  std::vector<const Asset*> byPath;
  for (const Asset& a : assets) byPath.push_back(&a);
  std::sort(byPath.begin(), byPath.end(), [](const Asset* x, const Asset* y) { return x->packagePath < y->packagePath; });
  std::string map;
  // One line for each asset. Scan and CheckBundleNames have refused commas and line breaks in both
  // names, so a line cannot be split wrongly.
  for (const Asset* a : byPath) map += a->bundle + std::string(AssetBundleConfig::CommonMapPattern) + a->packagePath + "\n";
  // The bundle's name is reserved, so no asset went into it and the mapping is all it holds.
  writers[mapBundle].Add(mapAssetPath, std::move(map));

  std::map<std::string, std::string> files;  // every output file, by name
  std::vector<engine::AssetBundleManifest::Entry> entries;
  std::string sizes;
  // The mapping's bundle is finished here like the others and gets its own hash and size. The
  // writers are in name order, and so are the manifest entries and the size list.
  for (const auto& [name, writer] : writers) {
    std::string bytes = Finish(writer, name, folder);
    engine::AssetBundleManifest::Entry e;
    e.name = name;
    // Taken from the finished bytes, which are moved into `files` at the end of the round, after
    // the hash and the size.
    e.hash = engine::Hash128::Of(bytes);
    if (auto d = layout.dependencies.find(name); d != layout.dependencies.end()) e.dependencies = d->second;
    entries.push_back(std::move(e));
    // Size in KiB, rounded up: 1024 bytes count as 1, 1025 as 2.
    sizes += fmt::format("{},{}\n", name, (bytes.size() + 1023) / 1024);
    files.emplace(name, std::move(bytes));
  }
  engine::BundleWriter manifest;
  // Made after the loop because it needs every entry's hash; the manifest's own bundle is in
  // neither the entries nor the size list.
  manifest.Add(std::string(engine::AssetBundleManifest::kAssetName), engine::AssetBundleManifest::Serialize(entries));
  files.emplace(std::string(AssetBundles::AssetBundleManager::ManifestBundleName),
                Finish(manifest, std::string(AssetBundles::AssetBundleManager::ManifestBundleName), folder));
  files.emplace(kSizeListName, std::move(sizes));
  for (size_t i = 0; i < versions.size(); ++i) files.emplace(kVersionFiles[i], std::move(versions[i]));

  result.assetCount = assets.size();
  // Includes the mapping's bundle, but not the manifest's.
  for (const auto& e : entries) result.bundleNames.push_back(e.name);
  result.folder = folder;
  result.files = std::move(files);
  return result;
}

// Builds everything in memory first, so content that cannot be packed fails before anything on
// disk is touched.
PackResult Run(const PackRequest& request) {
  PackResult result = BuildFiles(request);
  const fs::path out = request.outDir;
  const fs::path folder = result.folder;
  const std::map<std::string, std::string> files = std::move(result.files);
  // A moved-from map has no promised state; clearing it means that a result of Pack carries no
  // file bytes, unlike one of Build.
  result.files.clear();
  std::error_code ec;

  // Build beside, then swap in.
  fs::path staging = out / ("." + std::string(AssetBundleConfig::AssetBundlesFolderName) + ".packing");
  // What an interrupted pack left here would otherwise be swapped in with the new files.
  fs::remove_all(staging, ec);
  try {
    for (const auto& [name, bytes] : files) WriteOut(staging, name, bytes);
  } catch (const Failure&) {
    fs::remove_all(staging, ec);
    throw;
  }
  fs::path old = out / ("." + std::string(AssetBundleConfig::AssetBundlesFolderName) + ".old");
  fs::remove_all(old, ec);
  if (fs::exists(folder, ec)) {
    // A folder cannot be renamed onto one that has files in it, so the present one steps aside
    // first. It is kept until the new one is in place.
    fs::rename(folder, old, ec);
    if (ec) Fail(folder, fmt::format("cannot be replaced ({})", ec.message()));
  }
  fs::rename(staging, folder, ec);
  if (ec) {
    // A separate code, so that putting the old folder back does not overwrite the error reported
    // below.
    std::error_code back;
    if (fs::exists(old, back)) fs::rename(old, folder, back);
    Fail(folder, fmt::format("cannot be written ({})", ec.message()));
  }
  fs::remove_all(old, ec);
  return result;
}

// Runs the job and turns what it throws into a PackResult with an error. filesystem_error derives
// from std::exception, so its handler has to stand before that one to keep the path in the
// message.
template <class Job>
PackResult Guarded(const PackRequest& request, Job job) {
  try {
    return job();
  } catch (const Failure& f) {
    PackResult r;
    // Not passed through Shown again: the message was escaped when it was thrown.
    r.error = f.message;
    return r;
  } catch (const std::filesystem::filesystem_error& e) {
    PackResult r;
    r.error = Shown(fmt::format("{}: {}", e.path1().string(), e.code().message()));
    return r;
  } catch (const std::exception& e) {
    // Nothing should get here; a pack still ends with a message rather than a crash.
    PackResult r;
    r.error = Shown(fmt::format("{}: the pack failed: {}", request.contentDir.string(), e.what()));
    return r;
  }
}

}  // namespace

// Names what a pack of this folder depends on, as sorted paths relative to contentDir. The asset
// folder may be missing; then just the top-level files that exist are returned.
std::vector<fs::path> ContentInputs(const fs::path& contentDir) {
  std::vector<fs::path> out;
  const fs::path root = contentDir / AssetBundleConfig::AssetsFolderName;
  std::error_code ec;
  if (fs::is_directory(root, ec)) {
    // What a pack reads, files it would refuse included: a change to them shows too.
    for (const ContentFile& f : ListContentFiles(contentDir, root)) {
      // An empty relative path stands for the asset folder itself, when it could not be listed,
      // and not for a file.
      if (!f.relative.empty()) out.push_back(fs::path(AssetBundleConfig::AssetsFolderName) / f.relative);
    }
  }
  for (const char* top : {kLayoutFileName, kVersionFiles[0], kVersionFiles[1], kVersionFiles[2]}) {
    if (fs::exists(contentDir / top, ec)) out.emplace_back(top);
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool IsValidLuaKey(const std::string& key) {
  // The range runs from space to '~'. A byte of 0x80 or more fails either way: as a negative value
  // where char is signed, as too large where it is not.
  return key.size() == 13 && std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

PackResult Pack(const PackRequest& request) {
  return Guarded(request, [&] { return Run(request); });
}

// Does the same checks and work as Pack but writes nothing; the bytes stay in the result's
// `files`.
PackResult Build(const PackRequest& request) {
  return Guarded(request, [&] { return BuildFiles(request); });
}

}  // namespace packer
