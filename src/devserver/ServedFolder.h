#pragma once
// The folder that `ironvale serve` serves, laid out as any static HTTP server would
// serve it at the server's root:
//
//   <dir>/release/res_version.txt   the download server's URL list (and test/ the same):
//   <dir>/test/res_version.txt      NeedVersion, the resource server's base URL, the switch
//   <dir>/AssetBundles/             the packed content, its res_version.bytes holding the
//                                   served resource version
//
// A good pack is published in place, in the order in which a client reads: the URL
// list, then the bundles that are new or changed, then the manifest, the size list and
// the other version files, the resource version last, and only then are bundles that
// left the content removed. A client that sees the new version therefore finds
// everything it names. A pack that fails publishes nothing.
//
// The served resource version rises with every new output, also across sessions: the
// version published last stays in the folder and the next new output takes the version
// after it (or the content's own when that is newer). An output equal to the published
// one keeps its version, so the first serve of the content serves the content's own
// version and a fresh run against it has nothing to do.
//
// Not thread-safe: the owner serialises publishing and lookups.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "devserver/ResourceVersion.h"
#include "engine/core/Result.h"
#include "packer/Packer.h"

namespace devserver {

struct Publication {
  std::string error;            // "<file>:<line>: <reason>"; empty when published
  bool changed = false;         // the output differs from what was served before
  std::string version;          // the served resource version afterwards
  std::string previousVersion;  // before; "" when nothing was served
  std::vector<std::string> changedBundles, removedBundles;  // the bundles, by name
  size_t assetCount = 0, bundleCount = 0;

  bool Ok() const { return error.empty(); }
};

// The download server's URL list for a resource server at `baseUrl` ("http://host:port/").
std::string UrlList(const std::string& needVersion, const std::string& baseUrl, const std::string& netCheckSwitch);

// The version to serve for a new output: the content's own when nothing was served; else
// the published one when the output is the same, or the one after it when not; never
// below the content's own.
std::optional<ResourceVersion> ChooseVersion(const std::optional<ResourceVersion>& published, bool sameOutput,
                                             const ResourceVersion& content);

class ServedFolder {
 public:
  // `baseUrl` ("http://127.0.0.1:8000/") is where the folder is served; the URL list
  // names it as the resource server.
  ServedFolder(std::filesystem::path dir, std::string baseUrl, std::string netCheckSwitch);

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path BundleDir() const;

  // Takes in what an earlier session published, its files and version, and points its
  // URL list at this folder's address. A failure when the folder cannot be used.
  engine::Status Load();
  // Publishes a pack of `contentDir` (packer::Build, with this folder as the output
  // folder). A failed pack, or a failure to publish, is the publication's error; after a
  // failed pack the folder and the version stay as they were.
  Publication Publish(packer::PackResult packed, const std::filesystem::path& contentDir);

  // The served resource version; "" before anything was served.
  const std::string& Version() const { return version_; }
  // The file to answer for a URL path ("/AssetBundles/lua.assetbundle",
  // "/release/res_version.txt"): only files this folder published, so no name leads
  // out of it; nothing for any other path.
  std::optional<std::filesystem::path> FileFor(std::string_view urlPath) const;

 private:
  // Writes the URL list of both channels when it differs.
  engine::Status WriteUrlList(const std::string& appVersion);

  std::filesystem::path dir_;
  std::string baseUrl_, netCheckSwitch_;
  std::set<std::string> names_;  // the files of AssetBundles/, relative to it
  std::string version_;
  bool urlListWritten_ = false;
};

}  // namespace devserver
