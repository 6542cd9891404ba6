#pragma once
// What a pack reads of a content folder, and from where. Only regular files inside the
// content folder are read: a symbolic link is followed when its target lies inside the
// content folder (a link to a folder brings in that folder's files under the link's own
// path); a link that leads out of it, to nothing, or back to a folder that holds it, and
// special files (fifos, sockets, devices), cannot be packed. Names starting with "." are
// left out, links included.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace packer {

struct ContentFile {
  std::filesystem::path file;    // as it appears in the content (a link's own path)
  std::filesystem::path source;  // what is read: the real file, every link resolved
  std::string relative;          // the path below the folder listed, '/'-separated
  std::string problem;           // why it cannot be packed; empty when it can
};

// Every file below `folder` (a folder inside `contentRoot`), links followed as above, in
// order of `relative` (byte order). Entries that cannot be packed carry their problem.
std::vector<ContentFile> ListContentFiles(const std::filesystem::path& contentRoot, const std::filesystem::path& folder);

// A single file of the content (a version file, the layout): `source` is the file to
// read, `problem` says why it cannot be; a missing file has neither.
ContentFile ResolveContentFile(const std::filesystem::path& contentRoot, const std::filesystem::path& file);

// The bytes of a listed file, read from its source only if it still is a regular file;
// a failure saying why otherwise. Never blocks on a fifo.
engine::Result<std::string> ReadContentFile(const ContentFile& file);

// Whether `inner` is `outer` or lies below it (both absolute and normalised).
bool IsInside(const std::filesystem::path& inner, const std::filesystem::path& outer);

}  // namespace packer
