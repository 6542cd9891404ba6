/*
 * Resolves a requested path first and compares it with the allowed roots afterwards, so that ".."
 * and symlinks are judged by where they lead.
 */
#include "engine/storage/ConfinedPath.h"

#include <algorithm>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

fs::path Resolved(const fs::path& p) {
  std::error_code ec;
  // Accepts a path whose last parts do not exist yet, as for a new file.
  fs::path r = fs::weakly_canonical(p, ec);
  if (ec) return {};
  r = r.lexically_normal();
  if (r.filename().empty() && r.has_parent_path()) r = r.parent_path();  // a trailing separator
  return r;
}

bool Inside(const fs::path& resolved, const fs::path& root) {
  fs::path r = Resolved(root);
  // An empty root would match every path as a prefix.
  if (r.empty()) return false;
  // Compares whole path elements: "/data/game" contains "/data/game/a" but not "/data/game2".
  return std::mismatch(r.begin(), r.end(), resolved.begin(), resolved.end()).first == r.end();
}

}  // namespace

fs::path ConfinePath(const FileRoots& roots, const fs::path& name, bool write) {
  if (name.empty()) return {};
  fs::path p = name;
  if (p.is_relative()) {
    if (roots.writable.empty()) return {};
    p = roots.writable.front() / p;
  }
  fs::path resolved = Resolved(p);
  if (resolved.empty()) return {};
  for (const fs::path& root : roots.writable) {
    if (Inside(resolved, root)) return resolved;
  }
  if (!write) {
    for (const fs::path& root : roots.readable) {
      if (Inside(resolved, root)) return resolved;
    }
  }
  return {};
}

}  // namespace engine
