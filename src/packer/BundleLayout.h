#pragma once
// The optional "bundles.json" of a content folder: folders given to other bundles than
// their own, and dependencies between bundles.
//
//   {
//     // A folder's files, and those of its subfolders, go into the named bundle; the
//     // longest matching folder wins.
//     "folders": { "UI/Atlas": "ui/atlas.assetbundle" },
//     // Bundles that need other bundles loaded with them.
//     "dependencies": { "ui/prefabs/view.assetbundle": ["ui/atlas.assetbundle"] }
//   }

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace packer {

struct BundleLayout {
  std::map<std::string, std::string> folders;                    // folder package path to bundle
  std::map<std::string, std::vector<std::string>> dependencies;  // bundle to bundles

  // Reads the file; an absent file gives the empty layout. A failure ("reason") when the
  // file cannot be read or has another shape.
  static engine::Result<BundleLayout> Load(const std::filesystem::path& file);

  // The bundle assigned to a file in `folder` (a package path), or nothing.
  std::optional<std::string> AssignedBundle(std::string_view folder) const;
};

}  // namespace packer
