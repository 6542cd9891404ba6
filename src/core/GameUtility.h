#pragma once
// File operations for the launcher, the updater and the bundle code. Every operation
// whose name begins with "Safe" turns a failure (access denied, a path too long, a full
// disk, ...) into its failure result (false or nothing) after logging it as an error
// with the path and the reason; it never passes the failure on. Reading a missing file
// is not a failure: it gives nothing, silently. Paths are absolute file-system paths
// inside the running engine's data folder, or, for reading, its package folder: scripts
// and servers name paths too, so any other path fails (a Safe operation logs it and
// answers false or nothing; the others raise).
//
// Writes and copies go through the atomic writer (engine/storage/AtomicFile.h): a crash
// mid-write keeps the old file, and a write reported done is on the disk. Clearing a
// file's attributes makes a read-only file writable by its owner (best effort: the
// operation itself reports what then fails).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/Script.h"

namespace core {

class GameUtility {
  SCRIPT_CLASS(GameUtility)

 public:
  static bool SafeWriteAllBytes(const std::string& outFile, const std::vector<uint8_t>& outBytes);
  static bool SafeWriteAllLines(const std::string& outFile, const std::vector<std::string>& outLines);
  static bool SafeWriteAllText(const std::string& outFile, std::string_view text);
  static std::optional<std::vector<uint8_t>> SafeReadAllBytes(const std::string& inFile);
  static std::optional<std::vector<std::string>> SafeReadAllLines(const std::string& inFile);
  static std::optional<std::string> SafeReadAllText(const std::string& inFile);
  static bool SafeClearDir(const std::string& folderPath);
  static bool SafeDeleteDir(const std::string& folderPath);
  static bool SafeDeleteFile(const std::string& filePath);
  static bool SafeRenameFile(const std::string& sourceFileName, const std::string& destFileName);
  static bool SafeCopyFile(const std::string& fromFile, const std::string& toFile);

  // Deletes a folder tree depth first: the files of a folder, then its subfolders, then
  // the folder. Symbolic links are removed, never followed. Throws
  // std::filesystem::filesystem_error on failure.
  static void DeleteDirectory(const std::string& dirPath);
  // Creates the parent folder of a non-empty file path when missing; throws on failure.
  static void CheckFileAndCreateDirWhenNeeded(const std::string& filePath);
  // Creates a non-empty folder path when missing; throws on failure.
  static void CheckDirAndCreateWhenNeeded(const std::string& folderPath);
  // Every "\" becomes "/".
  static std::string NormalizePath(std::string path);
  // The extension with its dot, in lower case ("a/B.TXT" gives ".txt"); empty when none.
  static std::string GetFileExtension(std::string_view path);
};

}  // namespace core
