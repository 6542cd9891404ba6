/*
 * Finds a resource file by checking its name, joining it to the resource folder and testing that a
 * regular file is there. The folder is worked out again on each lookup, so a changed setting takes
 * effect at once.
 */
#include "engine/storage/BuiltinResources.h"

#include <unistd.h>

#include <climits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Asks Linux for the running executable's path; when that fails, the current folder is used.
std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}
}  // namespace

std::filesystem::path BuiltinResources::Folder() {
  if (Engine* e = Engine::TryCurrent()) {
    try {
      std::filesystem::path p = e->GetSettings().GetPath("builtin_resources_dir");
      if (!p.empty()) return p;
    } catch (const SettingsError& err) {
      // A setting of the wrong type is logged and the default folder used, so lookups go on.
      Log::Error(err.what());
    }
  }
  return ExecutableFolder() / "builtin";
}

bool BuiltinResources::IsSafeResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  if (path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  // Running up to and including the size catches a trailing slash: "UI/" leaves an empty last
  // part, which is refused.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::filesystem::path> BuiltinResources::Locate(std::string_view path, std::string_view extension) {
  if (!IsSafeResourcePath(path)) return std::nullopt;
  std::filesystem::path file = Folder() / std::string(path);
  // Appended, not replaced: "UI/a.b" becomes "UI/a.b.json".
  file += std::string(extension);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

}  // namespace engine
