#pragma once
// Whole-file writes that never leave half a file under the target name: the bytes go to
// a temporary file beside it, are flushed to disk, and replace the target by rename.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Returns an empty string on success, else the reason (for the caller's message).
std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out);

namespace testing_hooks {
// When set, WriteFileAtomically writes only this many bytes of the temporary file and
// then fails, as a crash in the middle of the write would leave it.
void SetAtomicWriteFailAfter(std::ptrdiff_t bytes);  // negative: off
}  // namespace testing_hooks

}  // namespace engine
