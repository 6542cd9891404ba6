/*
 * Records the size and modification time of the pack's input files and works out how two such
 * records differ. Take builds a record, Compare sorts paths into added, changed and removed, and
 * Describe puts these on one line. A path counts as changed when its size or time differs;
 * contents are not compared.
 */
#include "devserver/ContentSnapshot.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "packer/Packer.h"

namespace devserver {

namespace fs = std::filesystem;

ContentSnapshot ContentSnapshot::Take(const fs::path& contentDir) {
  ContentSnapshot s;
  for (const fs::path& relative : packer::ContentInputs(contentDir)) {
    std::error_code ec;
    const fs::path file = contentDir / relative;
    FileStamp stamp;
    stamp.size = fs::file_size(file, ec);
    if (ec) continue;  // gone since it was listed: a later look sees it removed
    stamp.modified = fs::last_write_time(file, ec);
    if (ec) continue;
    // The generic form uses forward slashes on every platform, so keys look alike everywhere.
    s.files.emplace(relative.generic_string(), stamp);
  }
  return s;
}

ContentChanges Compare(const ContentSnapshot& before, const ContentSnapshot& after) {
  ContentChanges c;
  for (const auto& [path, stamp] : after.files) {
    auto it = before.files.find(path);
    if (it == before.files.end()) {
      c.added.push_back(path);
    } else if (!(it->second == stamp)) {
      c.changed.push_back(path);
    }
  }
  for (const auto& [path, stamp] : before.files) {
    if (!after.files.count(path)) c.removed.push_back(path);
  }
  return c;
}

std::string ContentChanges::Describe() const {
  std::string out;
  // Empty groups leave no trace: one added file a and one removed file b give "added a; removed
  // b".
  auto add = [&](const char* what, const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    if (!out.empty()) out += "; ";
    out += fmt::format("{} {}", what, fmt::join(paths, ", "));
  };
  add("changed", changed);
  add("added", added);
  add("removed", removed);
  return out;
}

}  // namespace devserver
