#pragma once
// Folders that outside input may reach, and the check that keeps a path inside them.
// Scripts' file functions and the web layer's local files both go through it, so that
// nothing outside the package and data folders is read or written on their behalf.

#include <filesystem>
#include <vector>

namespace engine {

struct FileRoots {
  std::vector<std::filesystem::path> writable;  // read and write
  std::vector<std::filesystem::path> readable;  // read only
};

// The absolute, symlink-resolved form of `name` when it lies inside the roots (a
// writable one when `write`); empty otherwise. A relative name is taken from the first
// writable root, never from the current folder.
std::filesystem::path ConfinePath(const FileRoots& roots, const std::filesystem::path& name, bool write);

}  // namespace engine
