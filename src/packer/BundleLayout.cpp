/*
 * Reads the JSON layout of a content folder into two maps and finds the bundle a folder's files
 * are assigned to. Load stops at the first thing of the wrong shape and returns a text naming it.
 * It does not judge the bundle names themselves; the packer does that once it knows which bundles
 * receive assets.
 */
#include "packer/BundleLayout.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetPaths.h"
#include "engine/storage/AtomicFile.h"

namespace packer {

using nlohmann::json;

engine::Result<BundleLayout> BundleLayout::Load(const std::filesystem::path& file) {
  BundleLayout layout;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return layout;
  engine::Result<std::string> text = engine::ReadWholeFile(file);
  if (!text) return engine::Status::Fail("cannot be read");
  // Exceptions are switched off, so malformed text comes back as a discarded value, tested next.
  json doc = json::parse(*text, nullptr, false, /*ignore_comments=*/true);
  if (doc.is_discarded() || !doc.is_object()) {
    return engine::Status::Fail("not a JSON object");
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    // A misspelt key such as "folder" would otherwise have no effect and give no sign of it.
    if (it.key() != "folders" && it.key() != "dependencies") {
      return engine::Status::Fail(fmt::format("unknown key \"{}\" (\"folders\" and \"dependencies\" are known)", it.key()));
    }
  }
  if (auto f = doc.find("folders"); f != doc.end()) {
    if (!f->is_object()) {
      return engine::Status::Fail("\"folders\" must map folders to bundle names");
    }
    for (auto it = f->begin(); it != f->end(); ++it) {
      if (!it.value().is_string()) {
        return engine::Status::Fail(fmt::format("\"folders\": the bundle of \"{}\" must be a string", it.key()));
      }
      if (!engine::IsPlainRelativeName(it.key())) {
        return engine::Status::Fail(fmt::format("\"folders\": \"{}\" is not a plain relative folder of AssetsPackage", it.key()));
      }
      // The test with the slash keeps a folder such as "LuaTools" allowed.
      if (it.key() == "Lua" || it.key().starts_with("Lua/")) {
        return engine::Status::Fail(fmt::format("\"folders\": \"{}\": the Lua folder always goes into lua.assetbundle", it.key()));
      }
      layout.folders.emplace(it.key(), it.value().get<std::string>());
    }
  }
  if (auto d = doc.find("dependencies"); d != doc.end()) {
    if (!d->is_object()) {
      return engine::Status::Fail("\"dependencies\" must map bundle names to lists of bundle names");
    }
    for (auto it = d->begin(); it != d->end(); ++it) {
      if (!it.value().is_array()) {
        return engine::Status::Fail(fmt::format("\"dependencies\": \"{}\" must list bundle names", it.key()));
      }
      // Makes the entry even for an empty list, so a bundle listed with [] is still in the map.
      std::vector<std::string>& deps = layout.dependencies[it.key()];
      for (const json& name : it.value()) {
        if (!name.is_string()) {
          return engine::Status::Fail(fmt::format("\"dependencies\": \"{}\" must list bundle names", it.key()));
        }
        deps.push_back(name.get<std::string>());
      }
    }
  }
  return layout;
}

std::optional<std::string> BundleLayout::AssignedBundle(std::string_view folder) const {
  std::string_view f = folder;
  // Cuts one segment at a time from the end. With "UI" and "UI/Atlas" mapped, "UI/Atlas/Icons"
  // misses, then "UI/Atlas" hits before "UI" is tried. Whole segments are compared, so "UI2" does
  // not match "UI".
  while (true) {
    if (auto it = folders.find(std::string(f)); it != folders.end()) return it->second;
    size_t slash = f.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    f = f.substr(0, slash);
  }
}

}  // namespace packer
