/*
 * Adds one route per regular file found at the time of the call, each reading its file anew for
 * every request.
 */
#include "support/StaticFiles.h"

#include <fstream>
#include <sstream>

namespace testsupport {

size_t ServeFolder(LoopbackServer& server, const std::string& prefix, const std::filesystem::path& folder, FileHook hook) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = std::filesystem::relative(entry.path(), folder).generic_string();
    // Prefix and relative path are joined as they are: "/files/" and "a/b.bin" give
    // "/files/a/b.bin". The captures are copies, since the route outlives this call.
    server.Route(prefix + rel, [path = entry.path(), rel, hook](const RecordedRequest&) {
      Reply reply;
      std::ifstream in(path, std::ios::binary);
      if (!in) return Reply{.status = 404, .body = "gone"};
      std::ostringstream bytes;
      bytes << in.rdbuf();
      reply.body = bytes.str();
      reply.contentType = "application/octet-stream";
      if (hook) hook(rel, reply);
      return reply;
    });
    ++n;
  }
  return n;
}

}  // namespace testsupport
