#pragma once
// The built-in resources: a folder of object templates and data that ships with the
// executable (not the asset bundles). The folder is the setting "builtin_resources_dir"
// (relative to the settings file), or else "builtin" beside the executable. Resources
// are named by their path inside the folder without the extension ("UI/Loading").

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

class BuiltinResources {
 public:
  static std::filesystem::path Folder();
  // The file of the resource `path` with `extension`, when it exists. Paths that would
  // leave the folder (absolute, "..", empty segments, backslashes) find nothing.
  static std::optional<std::filesystem::path> Locate(std::string_view path, std::string_view extension = ".json");
  static bool IsSafeResourcePath(std::string_view path);
};

}  // namespace engine
