#pragma once
// What a content folder's pack inputs look like at one moment: each file the packer
// reads with its size and modification time. Two snapshots differ when a file was
// added, removed or saved again; the difference says which.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace devserver {

struct FileStamp {
  uintmax_t size = 0;
  std::filesystem::file_time_type modified;
  bool operator==(const FileStamp&) const = default;
};

struct ContentChanges {
  // Paths relative to the content folder ("AssetsPackage/Lua/GameMain.lua").
  std::vector<std::string> added, changed, removed;

  bool Empty() const { return added.empty() && changed.empty() && removed.empty(); }
  // "changed AssetsPackage/Lua/GameMain.lua; added ..."; "" when empty.
  std::string Describe() const;
};

struct ContentSnapshot {
  std::map<std::string, FileStamp> files;  // by path relative to the content folder

  static ContentSnapshot Take(const std::filesystem::path& contentDir);
  bool operator==(const ContentSnapshot&) const = default;
};

ContentChanges Compare(const ContentSnapshot& before, const ContentSnapshot& after);

}  // namespace devserver
