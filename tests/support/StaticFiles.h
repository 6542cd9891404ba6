#pragma once
// Serves a folder from a LoopbackServer, as any static HTTP server would: every file
// under `folder` at `prefix` followed by its relative path, read when asked for (so a
// folder packed again serves its new bytes once served again). A hook sees each answer
// before it goes out and can change it: an error status, a cut, other bytes, slowness.

#include <filesystem>
#include <functional>
#include <string>

#include "support/LoopbackServer.h"

namespace testsupport {

// `file` is the path relative to the folder ("AssetBundles/lua.assetbundle").
using FileHook = std::function<void(const std::string& file, Reply& reply)>;

// Routes every file now in `folder`; returns how many.
size_t ServeFolder(LoopbackServer& server, const std::string& prefix, const std::filesystem::path& folder,
                   FileHook hook = nullptr);

}  // namespace testsupport
