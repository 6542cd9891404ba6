#pragma once
// The host's one way of writing a whole file: never half a file under the target's name,
// and nothing reported as written before it has reached the disk. The bytes go to a
// temporary file beside the target (a name of its own per writer, so two writers of one
// target never mix), which is flushed to the disk and renamed over the target; then the
// folder is flushed, so that the new name survives a power cut as well. A writer that
// fails or is dropped before Commit removes its temporary file and leaves the target as
// it was.
//
// The stored preferences, the safe file operations (GameUtility), web downloads to a
// file, the resource updater's bundles, crash reports and the packer write through it.
// Any thread may use it; one writer belongs to one thread at a time.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

class AtomicFile {
 public:
  // Starts a write of `target`: opens its temporary file. The folder must exist.
  static Result<AtomicFile> Open(std::filesystem::path target);

  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~AtomicFile();

  // Appends to the temporary file.
  Status Write(std::string_view bytes);
  // Flushes the temporary file's bytes to the disk, the slow part of a commit: a writer
  // that must not hold up its thread with it flushes on a worker and commits afterwards.
  // Nothing is written after it.
  Status Flush();
  // Flushes the temporary file (unless Flush did), renames it over the target and flushes
  // the folder. Once; the writer is spent afterwards, whatever the outcome.
  Status Commit();

  const std::filesystem::path& Target() const { return target_; }

 private:
  AtomicFile() = default;
  void Discard();

  int fd_ = -1;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  size_t written_ = 0;
  bool flushed_ = false;
  bool interrupted_ = false;  // the test hook stopped it as a crash would
};

// The whole write at once: Open, Write, Commit.
Status WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// Flushes a folder's entries (names written, renamed or removed in it) to the disk. A
// file system that cannot flush folders counts as done.
Status FlushFolder(const std::filesystem::path& folder);

// Whether `file` is a temporary file of a write that never finished (its process died
// in the middle), by its name.
bool IsUnfinishedWrite(const std::filesystem::path& file);

// Reads a whole file.
Result<std::string> ReadWholeFile(const std::filesystem::path& file);

namespace testing_hooks {
// When set, a writer writes only this many bytes of its temporary file and then fails,
// leaving the temporary file as a crash in the middle of the write would leave it.
void SetAtomicWriteFailAfter(std::ptrdiff_t bytes);  // negative: off
}  // namespace testing_hooks

}  // namespace engine
