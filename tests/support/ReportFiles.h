/*
 * Returns the full text of each file in a folder whose name starts with a prefix; a missing folder
 * gives an empty list.
 */
#pragma once
// Reads the crash-report files of a folder, oldest first.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> ReadReports(const std::filesystem::path& folder, std::string_view prefix) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (e.path().filename().string().starts_with(prefix)) files.push_back(e.path());
  }
  // Directory order is unspecified; sorting by path gives oldest first when the names sort by
  // time.
  std::sort(files.begin(), files.end());
  std::vector<std::string> out;
  for (const auto& f : files) {
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    out.push_back(ss.str());
  }
  return out;
}

}  // namespace testsupport
